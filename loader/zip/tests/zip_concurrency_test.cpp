// Archives used from several threads: no deadlock between the archive's lock and the stream lock
// of its source, whatever mix of open, close, directory reads, copies and entry streams runs at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "loader/zip/tests/zip_test_support.h"

namespace mivo::loader::zip {
namespace {

using testing::Fixture;
using testing::Source;

TEST(ZipConcurrency, OpenCloseAndReadsTogetherNeverDeadlock) {
  const std::vector<uint8_t> jar = Fixture("tool-jar.jar");
  const std::vector<uint8_t> text = Fixture("comment-0.zip");
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(jar)).ok());

  constexpr int kRounds = 300;
  std::atomic<int> finished{0};
  std::mutex done_mutex;
  std::condition_variable done;
  auto worker = [&](int kind) {
    for (int i = 0; i < kRounds; ++i) {
      switch (kind) {
        case 0:  // reopen on a fresh source, now and then close
          if (i % 7 == 0) {
            archive.Close();
          } else {
            (void)archive.Open(Source(i % 2 ? jar : text));
          }
          break;
        case 1: {  // directory and whole-entry reads
          if (auto entries = archive.Entries()) {
            for (const auto& entry : *entries) {
              std::vector<uint8_t> data;
              (void)archive.ReadEntryData(*entry, true, &data);
            }
          }
          break;
        }
        case 2: {  // rewritten copies
          VectorSink sink;
          bool completed;
          (void)archive.WriteStoredCopy(sink, 5, [](int) { return true; }, &completed);
          break;
        }
        default: {  // entry streams read while the archive changes under them
          auto entry = archive.FindEntry(i % 2 ? "data/repeat.bin" : "stored.txt", false);
          std::unique_ptr<EntryStream> stream;
          if (entry && archive.OpenEntryStream(*entry, &stream).ok()) {
            uint8_t buffer[512];
            size_t got = 1;
            while (got > 0 && stream->Read(buffer, sizeof buffer, &got).ok()) {
            }
          }
          break;
        }
      }
    }
    std::lock_guard<std::mutex> lock(done_mutex);
    ++finished;
    done.notify_all();
  };
  std::vector<std::thread> threads;
  for (int kind : {0, 1, 2, 3, 3}) threads.emplace_back(worker, kind);
  {
    std::unique_lock<std::mutex> lock(done_mutex);
    bool all = done.wait_for(lock, std::chrono::seconds(120),
                             [&] { return finished == static_cast<int>(threads.size()); });
    if (!all) {
      ADD_FAILURE() << "archive operations deadlocked";
      std::_Exit(1);  // the stuck threads cannot be joined
    }
  }
  for (auto& t : threads) t.join();
}

// The order is checked on every acquisition: taking the archive's lock while holding a stream
// lock stops the program at once rather than deadlocking some day under load.
TEST(ZipConcurrencyDeathTest, ArchiveLockUnderAStreamLockIsRefused) {
  auto source = Source(Fixture("comment-0.zip"));
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(source).ok());
  EXPECT_DEATH(
      {
        StreamLock held(*source);
        (void)archive.Entries();
      },
      "archive lock taken while holding a stream lock");
}

}  // namespace
}  // namespace mivo::loader::zip
