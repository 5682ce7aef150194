// The host's random source for the crypto classes' generator: /dev/urandom, read whole into the
// caller's array or not at all.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "runtime/native/native_interface.h"
#include "security/native_prototypes.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;

namespace {

constexpr char kRandomSource[] = "/dev/urandom";

// Reads exactly n bytes of the random source into out; false when it cannot.
bool ReadRandom(uint8_t* out, size_t n) {
  int fd = open(kRandomSource, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  close(fd);
  return got == n;
}

}  // namespace

extern "C" void Java_com_mivo_security_crypto_SecureRandom_readHostEntropy___3B(Ref b) {
  if (b == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  LocalRefs scope;
  ArrayView<int8_t> array(scope.Keep(b));
  std::vector<uint8_t> bytes(static_cast<size_t>(array.length()));
  if (!ReadRandom(bytes.data(), bytes.size())) {
    mivo::native::Fail("java/io/IOException", "Host random source unavailable");
    return;
  }
  array.CopyIn(0, array.length(), reinterpret_cast<const int8_t*>(bytes.data()));
}
