// The PIM store on the host: the file and its crash safety, the commit of field records and the
// export's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>

#include "pim/native/capabilities.h"
#include "pim/native/item_commit.h"
#include "pim/native/item_export.h"
#include "pim/native/pim_store.h"
#include "pim/native/pim_text.h"
#include "platform/testing/seeded_mutation.h"

namespace mivo::pim {
namespace {

// Field records as com.mivo.pim.FieldRecords writes them.
class Records {
 public:
  Records& Field(int32_t id, int32_t type, int32_t count) {
    fields_++;
    Int(id);
    bytes_.push_back(char(type));
    Int(count);
    return *this;
  }
  Records& Text(int32_t attrs, const std::string& s) {
    Int(attrs);
    bytes_.push_back(1);
    Int(int32_t(s.size()));
    bytes_ += s;
    return *this;
  }
  Records& Number(int32_t attrs, int32_t v) {
    Int(attrs);
    Int(v);
    return *this;
  }
  Records& Bool(int32_t attrs, bool v) {
    Int(attrs);
    bytes_.push_back(v ? 1 : 0);
    return *this;
  }
  Records& Date(int32_t attrs, int64_t v) {
    Int(attrs);
    Long(v);
    return *this;
  }
  Records& Array(int32_t attrs, const std::vector<std::string>& parts) {
    Int(attrs);
    Int(int32_t(parts.size()));
    for (const std::string& p : parts) {
      bytes_.push_back(1);
      Int(int32_t(p.size()));
      bytes_ += p;
    }
    return *this;
  }
  Records& Rule(const std::vector<std::pair<int32_t, int64_t>>& fields, const std::vector<int64_t>& except = {}) {
    rule_ = fields;
    except_ = except;
    has_rule_ = true;
    return *this;
  }
  std::string Bytes() const {
    std::string out;
    Put(&out, fields_);
    out += bytes_;
    out.push_back(has_rule_ ? 1 : 0);
    if (has_rule_) {
      Put(&out, int32_t(rule_.size()));
      for (const auto& f : rule_) {
        Put(&out, f.first);
        Put(&out, int32_t(uint64_t(f.second) >> 32));
        Put(&out, int32_t(f.second));
      }
      Put(&out, int32_t(except_.size()));
      for (int64_t d : except_) {
        Put(&out, int32_t(uint64_t(d) >> 32));
        Put(&out, int32_t(d));
      }
    }
    return out;
  }
  ItemRecords Decoded() const {
    std::string b = Bytes();
    ItemRecords r;
    EXPECT_TRUE(DecodeItemRecords(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &r));
    return r;
  }

 private:
  static void Put(std::string* out, int32_t v) {
    for (int s = 24; s >= 0; s -= 8) out->push_back(char(uint32_t(v) >> s));
  }
  void Int(int32_t v) { Put(&bytes_, v); }
  void Long(int64_t v) {
    Int(int32_t(uint64_t(v) >> 32));
    Int(int32_t(v));
  }
  int32_t fields_ = 0;
  std::string bytes_;
  bool has_rule_ = false;
  std::vector<std::pair<int32_t, int64_t>> rule_;
  std::vector<int64_t> except_;
};

class PimStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pim_store_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/sub/pim.db";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    std::remove((path_ + ".tmp").c_str());
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  // Commits the records as a new item (uid "") or a change; answers the UID.
  std::string Commit(Store* store, int32_t type, const Records& r, const std::string& uid = "", int64_t now = 5000) {
    CommitResult result;
    EXPECT_EQ(CommitItem(store, type, uid, r.Decoded(), now, &result), 0);
    return UidText(result.object_id);
  }
  std::string Text(const Store& store, int32_t type, const std::string& uid, int32_t zone = 0) {
    const Item* item = store.Find(type, UidToObjectId(uid));
    return item == nullptr ? "(none)" : ExportItem(type, *item, zone);
  }
  std::string dir_;
  std::string path_;
};

constexpr int64_t kTen = 1700042400000;  // 2023-11-15 10:00:00 UTC

TEST_F(PimStoreTest, ItemsSurviveReopeningAndIdsAreNeverGivenTwice) {
  Store store(path_);
  ASSERT_TRUE(store.Open());  // no file yet: an empty store
  std::string a = Commit(&store, kContactList, Records().Field(105, kString, 1).Text(0, "Ann"));
  std::string b = Commit(&store, kContactList, Records().Field(105, kString, 1).Text(0, "Bob"));
  std::string e = Commit(&store, kEventList, Records().Field(107, kString, 1).Text(0, "Lunch"));
  EXPECT_EQ(a, "1");
  EXPECT_EQ(b, "2");
  EXPECT_EQ(e, "3");  // one counter for the whole store
  ASSERT_TRUE(store.Remove(kContactList, 2));
  EXPECT_FALSE(store.Remove(kContactList, 2));

  Store again(path_);
  ASSERT_TRUE(again.Open());
  ASSERT_EQ(again.Folder(kContactList).size(), 1u);
  EXPECT_NE(Text(again, kContactList, "1").find("FN:Ann\r\n"), std::string::npos);
  EXPECT_EQ(Commit(&again, kContactList, Records().Field(105, kString, 1).Text(0, "Cy")), "4");
  // Enumeration order is insertion order; an unknown previous id ends the walk.
  EXPECT_EQ(again.Next(kContactList, 0)->object_id, 1u);
  EXPECT_EQ(again.Next(kContactList, 1)->object_id, 4u);
  EXPECT_EQ(again.Next(kContactList, 4), nullptr);
  EXPECT_EQ(again.Next(kContactList, 2), nullptr);
  EXPECT_EQ(again.Next(kToDoList, 0), nullptr);
}

TEST_F(PimStoreTest, ALeftOverTemporaryIsDroppedAndADamagedFileIsRefusedUntouched) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  Commit(&store, kToDoList, Records().Field(107, kString, 1).Text(0, "Milk"));
  std::string good = store.Serialise();
  { std::ofstream(path_ + ".tmp") << "half a change"; }
  Store reopened(path_);
  ASSERT_TRUE(reopened.Open());
  EXPECT_EQ(reopened.Folder(kToDoList).size(), 1u);
  EXPECT_NE(access((path_ + ".tmp").c_str(), F_OK), 0);

  // Every cut of the file and a few flipped bytes: refused (or read whole), never a crash; a
  // refused file stays as it was.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    Store s(path_);
    EXPECT_FALSE(s.Deserialise(good.substr(0, cut))) << cut;
  }
  std::string forged = good;
  forged[12] = 9;  // the next id below a stored id would give that id again
  { std::ofstream(path_, std::ios::binary) << forged; }
  Store damaged(path_);
  EXPECT_FALSE(damaged.Open());
  std::ifstream in(path_, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, forged);
  EXPECT_EQ(damaged.Put(kToDoList, Item()), 0u);  // a closed store takes nothing
}

TEST_F(PimStoreTest, ContactExport) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  Records contact;
  contact.Field(100, kStringArray, 1).Array(512, {"", "", "1 Main St", "", "", "", ""});
  contact.Field(106, kStringArray, 1).Array(0, {"Doe", "Jo;hn", "", "", ""});
  contact.Field(103, kString, 2).Text(8, "a@x.org").Text(8, "b@x.org");
  contact.Field(115, kString, 3).Text(8, "555").Text(512, "555").Text(16, "777");
  contact.Field(108, kString, 1).Text(0, "line one\r\nline two");
  contact.Field(101, kDate, 1).Date(0, kTen);
  std::string uid = Commit(&store, kContactList, contact);
  EXPECT_EQ(Text(store, kContactList, uid),
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "ADR;;WORK:;;1 Main St;;;;\r\n"
            "N:Doe;Jo\\;hn;;;\r\n"
            "EMAIL;;HOME:a@x.org\r\n"
            "EMAIL;;HOME:b@x.org\r\n"
            "TEL;;HOME;WORK:555\r\n"
            "TEL;;CELL:777\r\n"
            "BDAY:20231115\r\n"
            "NOTE;ENCODING=QUOTED-PRINTABLE:line one=0D=0Aline two\r\n"
            "UID:1\r\n"
            "REV:19700101T000005\r\n"
            "END:VCARD\r\n");
}

TEST_F(PimStoreTest, EventCommitAndExport) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  const int32_t kZone = 3600000;  // one hour east: local times are an hour later
  Records r;
  r.Field(107, kString, 1).Text(0, "Meet").Field(104, kString, 1).Text(0, "Caf\xc3\xa9");
  r.Field(106, kDate, 1).Date(0, kTen).Field(102, kDate, 1).Date(0, kTen + 3600000);
  r.Field(100, kInt, 1).Number(0, 900).Field(101, kInt, 1).Number(0, 201);
  r.Rule({{0, 17}, {2, 0x8000 | 0x2000}, {32, 10}}, {kTen + 2 * 86400000, kTen + 7 * 86400000});
  std::string uid = Commit(&store, kEventList, r, "", kTen);
  EXPECT_EQ(Text(store, kEventList, uid, kZone),
            "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n"
            "SUMMARY:Meet\r\nUID:1\r\n"
            "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9\r\n"
            "CLASS:PRIVATE\r\n"
            "DTSTART:20231115T110000\r\nDTEND:20231115T120000\r\n"
            "DALARM:20231115T104500\r\n"
            "RRULE:W1 MO WE #10\r\n"
            "EXDATE:20231117T100000Z;20231122T100000Z\r\n"
            "LAST-MODIFIED:20231115T110000\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n");

  // A change: 30 s of alarm is no whole minute (cleared), CLASS and START removed (cleared, and
  // an alarm without a start is not written), the rule gone.
  Records change;
  change.Field(100, kInt, 1).Number(0, 30).Field(101, kInt, 0).Field(106, kDate, 0);
  change.Field(107, kString, 1).Text(0, "Meet");
  std::string same = Commit(&store, kEventList, change, uid);
  EXPECT_EQ(same, uid);
  std::string text = Text(store, kEventList, uid);
  EXPECT_EQ(text.find("CLASS"), std::string::npos);
  EXPECT_EQ(text.find("DALARM"), std::string::npos);
  EXPECT_EQ(text.find("DTSTART"), std::string::npos);
  EXPECT_EQ(text.find("RRULE"), std::string::npos);
  EXPECT_EQ(text.find("EXDATE"), std::string::npos);
  EXPECT_NE(text.find("DTEND:20231115T110000"), std::string::npos);  // kept: not in the change

  // 90 s keeps one minute; an alarm needs a start.
  Records alarm;
  alarm.Field(106, kDate, 1).Date(0, kTen).Field(100, kInt, 1).Number(0, 90);
  EXPECT_NE(Text(store, kEventList, Commit(&store, kEventList, alarm)).find("DALARM:20231115T095900"),
            std::string::npos);
  // A frequency the store has no pattern for fails the commit and changes nothing.
  CommitResult result;
  size_t before = store.Folder(kEventList).size();
  EXPECT_EQ(CommitItem(&store, kEventList, "", Records().Rule({{0, 15}}).Decoded(), 1, &result), kStoreFailure);
  EXPECT_EQ(store.Folder(kEventList).size(), before);
  EXPECT_EQ(CommitItem(&store, kEventList, "99", Records().Decoded(), 1, &result), kStoreFailure);
}

TEST_F(PimStoreTest, RepeatRuleTexts) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  struct Case {
    std::vector<std::pair<int32_t, int64_t>> rule;
    const char* text;
  } cases[] = {
      {{{0, 16}}, "RRULE:D1 #0\r\n"},
      {{{0, 16}, {128, 3}, {64, kTen}}, "RRULE:D3 20231115T100000Z\r\n"},
      {{{0, 18}, {1, 15}, {32, 4}}, "RRULE:MD1 15 #4\r\n"},
      {{{0, 19}, {8, 0x20000 << 2}, {1, 9}}, "RRULE:YM1 3 #0 MD1 9 #1\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = Text(store, kEventList, Commit(&store, kEventList, Records().Rule(c.rule)));
    EXPECT_NE(text.find(c.text), std::string::npos) << c.text << text;
  }
}

TEST_F(PimStoreTest, ToDoCommitAndExport) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  struct Case {
    int32_t priority;
    const char* line;
  } cases[] = {{1, "PRIORITY:1"}, {5, "PRIORITY:4"}, {9, "PRIORITY:7"}};
  for (const Case& c : cases) {
    Records r;
    r.Field(105, kInt, 1).Number(0, c.priority);
    std::string uid = Commit(&store, kToDoList, r);
    EXPECT_NE(Text(store, kToDoList, uid).find(c.line), std::string::npos) << c.priority;
    // PRIORITY 0 leaves the importance; no value clears it.
    Commit(&store, kToDoList, Records().Field(105, kInt, 1).Number(0, 0), uid);
    EXPECT_NE(Text(store, kToDoList, uid).find(c.line), std::string::npos);
    Commit(&store, kToDoList, Records().Field(105, kInt, 0), uid);
    EXPECT_EQ(Text(store, kToDoList, uid).find("PRIORITY"), std::string::npos);
  }
  Records done;
  done.Field(101, kBoolean, 1).Bool(0, true).Field(102, kDate, 1).Date(0, kTen);
  std::string uid = Commit(&store, kToDoList, done);
  std::string text = Text(store, kToDoList, uid);
  EXPECT_NE(text.find("STATUS:COMPLETED\r\n"), std::string::npos);
  EXPECT_NE(text.find("COMPLETED:20231115T100000\r\n"), std::string::npos);
  Commit(&store, kToDoList, Records().Field(101, kBoolean, 1).Bool(0, false), uid);
  EXPECT_EQ(Text(store, kToDoList, uid).find("COMPLETED"), std::string::npos);
}

// A store file damaged on disk, byte by byte: each is refused or read, and one read is a store
// whose items export and that writes back the same bytes (no field read past its record).
TEST_F(PimStoreTest, DamagedFilesAreRefusedOrReadWhole) {
  Store store(path_);
  ASSERT_TRUE(store.Open());
  Commit(&store, kContactList,
         Records().Field(106, kStringArray, 1).Array(0, {"Doe", "Jane", "", "Dr", ""}).Field(115, kString, 1).Text(8, "+1555"));
  Records event;
  event.Field(107, kString, 1).Text(0, "Meet").Field(106, kDate, 1).Date(0, kTen).Field(100, kInt, 1).Number(0, 900);
  event.Rule({{0, 17}, {2, 0x8000 | 0x2000}, {32, 10}}, {kTen + 2 * 86400000});
  Commit(&store, kEventList, event, "", kTen);
  Commit(&store, kToDoList, Records().Field(107, kString, 1).Text(0, "Milk").Field(103, kDate, 1).Date(0, kTen));
  std::string good = store.Serialise();
  std::mt19937 rng(34);
  int read = 0;
  for (int round = 0; round < platform::testing::FuzzRounds(3000, 300000); ++round) {
    std::vector<uint8_t> bytes(good.begin(), good.end());
    platform::testing::MutateBytes(rng, &bytes);
    Store damaged(path_);
    if (!damaged.Deserialise(std::string(bytes.begin(), bytes.end()))) continue;
    ++read;
    for (int32_t type : {kContactList, kEventList, kToDoList}) {
      for (const Item& item : damaged.Folder(type)) ExportItem(type, item, 0);
    }
    std::string written = damaged.Serialise();
    Store again(path_);
    ASSERT_TRUE(again.Deserialise(written));
    EXPECT_EQ(again.Serialise(), written);
  }
  EXPECT_GT(read, 0);
  // Found by the long run: alarm minutes no commit writes, whose milliseconds leave the long range.
  Item far;
  far.object_id = 1;
  far.SetNumber(kPropStart, kTen);
  far.SetNumber(kPropReminderMinutes, -144115188075855857);
  EXPECT_EQ(ExportItem(kEventList, far, 0).find("DALARM"), std::string::npos);
  far.SetNumber(kPropReminderMinutes, 15);
  EXPECT_NE(ExportItem(kEventList, far, 0).find("DALARM:20231115T094500"), std::string::npos);
}

TEST(PimRecordsTest, EveryCutOfARecordSetIsRefused) {
  Records r;
  r.Field(106, kStringArray, 1).Array(0, {"a", "b"}).Field(103, kString, 1).Text(8, "x@y");
  r.Field(101, kDate, 1).Date(0, 7).Field(110, kBinary, 0).Rule({{0, 16}});
  std::string b = r.Bytes();
  ItemRecords out;
  ASSERT_TRUE(DecodeItemRecords(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &out));
  EXPECT_EQ(out.fields.size(), 4u);
  for (size_t cut = 0; cut < b.size(); ++cut) {
    EXPECT_FALSE(DecodeItemRecords(reinterpret_cast<const uint8_t*>(b.data()), cut, &out)) << cut;
  }
  std::string longer = b + "x";
  EXPECT_FALSE(DecodeItemRecords(reinterpret_cast<const uint8_t*>(longer.data()), longer.size(), &out));
}

TEST(PimTextTest, ConversionsAndTables) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(Base64Decode("QQ", &bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{0x41});
  EXPECT_FALSE(Base64Decode("Q", &bytes));
  EXPECT_FALSE(Base64Decode("", &bytes));
  EXPECT_FALSE(Base64Decode("QQ*A", &bytes));
  EXPECT_TRUE(Base64Decode(Base64Encode({1, 2, 3, 4, 250}), &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 250}));
  EXPECT_EQ(Base64Encode({'A', 'B'}), "QUI=");

  EXPECT_EQ(QuotedPrintable("a=b \t"), "a=3Db \t");
  std::string line(70, 'x');
  EXPECT_EQ(QuotedPrintable(line), std::string(65, 'x') + "=\r\n" + std::string(5, 'x'));
  EXPECT_EQ(QuotedPrintable(std::string(64, 'x') + " "), std::string(64, 'x') + "=20");

  EXPECT_EQ(UidText(0x1a2b), "1a2b");
  EXPECT_EQ(UidToObjectId("1a2b"), 0x1a2bu);
  EXPECT_EQ(UidToObjectId(""), 0u);
  EXPECT_EQ(UidToObjectId("zz"), 0u);
  EXPECT_EQ(UidToObjectId("123456789"), 0u);
  EXPECT_EQ(DateText(-1, 0), "19691231T235959");
  EXPECT_EQ(DateText(kTen, -5 * 3600000), "20231115T050000");
  EXPECT_EQ(DayText(kTen, 0), "20231115");
  // A year before 0 keeps four digits after its sign, as the readers parse it; a zone offset
  // past the end of the long range leaves the date as it stands.
  EXPECT_EQ(DateText(-62167219201000, 0), "-00011231T235959");
  EXPECT_EQ(DateText(-4611686018427387000, 0), "-1461365430908T082333");
  EXPECT_EQ(DateText(INT64_MAX, 3600000), DateText(INT64_MAX, 0));
  EXPECT_EQ(DateText(INT64_MIN, 0), "-2922750550516T164704");  // the desktop JVM's answer
  EXPECT_EQ(DateText(INT64_MAX, 0), "2922789940817T071255");

  EXPECT_STREQ(ListName(kEventList), "Events");
  EXPECT_EQ(ListName(4), nullptr);
  EXPECT_EQ(ListNamesRecord(kToDoList), std::string("\0\0\0\1\0\0\0\5Tasks", 13));
  EXPECT_EQ(MaxValues(kContactList, 100), 3);
  EXPECT_EQ(MaxValues(kContactList, 115), 9);
  EXPECT_EQ(MaxValues(kContactList, 108), 1);
  EXPECT_EQ(SupportedRepeatRuleFields(kEventList, 19), (std::vector<int32_t>{32, 128, 64, 2, 1, 8}));
  EXPECT_TRUE(SupportedRepeatRuleFields(kEventList, 15).empty());
  EXPECT_TRUE(SupportedRepeatRuleFields(kContactList, 16).empty());
}

}  // namespace
}  // namespace mivo::pim
