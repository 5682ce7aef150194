// Local stream sockets by path (Unix domain): the link between the VM and the window companion.
// The VM listens; the companion connects. Descriptors are plain POSIX ones the caller closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mivo::platform {

// A listening socket at path, or -1 with the reason. A socket left at the path by an earlier run
// is replaced; any other file there is refused. backlog: connections waiting to be accepted.
int ListenLocal(const std::string& path, std::string* error, int backlog = 1);
// A connected socket, or -1 with the reason.
int ConnectLocal(const std::string& path, std::string* error);
// Writes every byte, waiting up to timeout_ms in all for the peer to take them; false when the
// peer left, or did not read within the time. Never raises SIGPIPE.
bool WriteAll(int fd, const void* data, size_t count, int32_t timeout_ms);
// Reads exactly count bytes, waiting up to timeout_ms in all (however slowly the peer sends);
// false when the peer left or the time ran out.
bool ReadAll(int fd, void* data, size_t count, int32_t timeout_ms);
// The user and process ids of the process at the other end of a connected socket, or false.
bool PeerCredentials(int fd, uint32_t* uid, int32_t* pid);
// Whether the process at the other end runs as this process's effective user; its process id in
// *pid when not null. A local socket's folder may be opened up by mistake: a peer that types keys
// or hands over files must still be the user's own.
bool PeerIsThisUser(int fd, int32_t* pid = nullptr);

}  // namespace mivo::platform
