// The firmware store and handlers that free things: every event of the store
// and of its items, with the handler freeing the item it is about, another
// item, the store, or emptying the list, provoked by each operation that
// raises it. Under the sanitizers any touch of what went fails the case;
// the checks say that what is left still works and nothing was skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MxStorage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/testing/TempHome.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestUtil.h"

using namespace app_test;

namespace mx_lifetimes {

// Three items, "a.bin", "b.bin", "c.bin"; "b.bin" (index 1) is the one the
// events are about, so that freeing "a.bin" moves the items after it.
struct TStore {
  TTempHome Home;
  std::unique_ptr<TmxStorage> Store = std::make_unique<TmxStorage>(nullptr);
  TmxStoredItem* Target = nullptr;
  std::string Out;

  TStore() {
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
      const std::string path = Home.Path() + "/" + name;
      WriteFileBytes(path, std::string(name) + SampleBytes(3000));
      Store->StoredItems()->Add()->LoadFromFile(Utf8ToString(path));
    }
    Target = Store->ItemByIndex(1);
    Out = Home.Path() + "/out";
  }
  // The target's bytes made undecodable: extraction then reports it.
  void DamageTarget() {
    std::string held = HeldBytes(Target->Data());
    held.resize(held.size() / 2);
    Target->SetHeldData(held.data(), static_cast<Integer>(held.size()));
  }
};

using TFire = std::function<void()>;

struct TRow {
  const char* Event;
  const char* By;
  // Puts the freeing handler on the event; it fires when the event is about the target.
  std::function<void(TStore&, const TFire&)> Arm;
  std::function<void(TStore&)> Provoke;
  std::vector<const char*> Victims;
};

void Free(TStore& s, const std::string& victim) {
  if (victim == "item") {
    delete s.Target;  // ownership code of the test: the collection lets it go
  } else if (victim == "other") {
    delete s.Store->ItemByIndex(0);
  } else if (victim == "storage") {
    s.Store.reset();
  } else {
    s.Store->StoredItems()->Clear();
  }
}

bool AboutTarget(const String& FileName) { return FileName == u"b.bin"; }

void LoadAgain(TStore& s) {
  TBytesStream in(TBytes{1, 2, 3});
  s.Target->LoadFromStream(&in);
}
void LoadFile(TStore& s) { s.Target->LoadFromFile(Utf8ToString(s.Home.Path() + "/b.bin")); }
void SaveStream(TStore& s) {
  TBytesStream out;
  s.Target->SaveToStream(&out);
}
void SaveFile(TStore& s) { s.Target->SaveToFile(Utf8ToString(s.Home.Path() + "/saved.bin")); }
void Recode(TStore& s) { s.Target->SetCompression(TCompressionLevel::clMax); }
void Read(TStore& s) { s.Target->AsStream(); }
void Extract(TStore& s) { s.Store->ExtractTo(Utf8ToString(s.Out)); }
void ExtractDamaged(TStore& s) {
  s.DamageTarget();
  Extract(s);
}
void Reload(TStore& s) {
  TBytesStream form;
  s.Store->SaveStore(&form);
  form.SetPosition(0);
  s.Store->LoadStore(&form);
}
void Replace(TStore& s) {
  TmxStorage other(nullptr);
  other.StoredItems()->Add();
  s.Store->SetStoredItems(other.StoredItems());
}
void DeleteTarget(TStore& s) { delete s.Target; }

const std::vector<const char*> kAll = {"item", "other", "storage", "list"};
const std::vector<const char*> kAllButItem = {"other", "storage", "list"};

void ArmItemStream(TmxStreamEvent TmxStoredItem::*Event, TStore& s, const TFire& fire) {
  s.Target->*Event = [fire](TObject*, TStream*) { fire(); };
}
void ArmItemNotify(TNotifyEvent TmxStoredItem::*Event, TStore& s, const TFire& fire) {
  s.Target->*Event = [fire](TObject*) { fire(); };
}

std::vector<TRow> Rows() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  auto beforeLoad = std::bind(ArmItemStream, &TmxStoredItem::OnBeforeLoad, _1, _2);
  auto afterLoad = std::bind(ArmItemNotify, &TmxStoredItem::OnAfterLoad, _1, _2);
  auto beforeSave = std::bind(ArmItemStream, &TmxStoredItem::OnBeforeSave, _1, _2);
  auto afterSave = std::bind(ArmItemNotify, &TmxStoredItem::OnAfterSave, _1, _2);
  auto destroy = std::bind(ArmItemNotify, &TmxStoredItem::OnDestroy, _1, _2);
  auto beforeExtract = [](TStore& s, const TFire& fire) {
    s.Store->OnBeforeExtract = [fire](TObject*, String&, String& name, bool&) {
      if (AboutTarget(name)) fire();
    };
  };
  auto afterExtract = [](TStore& s, const TFire& fire) {
    s.Store->OnAfterExtract = [fire](TObject*, const String&, const String& name) {
      if (AboutTarget(name)) fire();
    };
  };
  auto extractError = [](TStore& s, const TFire& fire) {
    s.Store->OnExtractError = [fire](TObject*, const String&, const String& name) {
      if (AboutTarget(name)) fire();
    };
  };
  return {
      {"OnBeforeLoad", "LoadFromStream", beforeLoad, LoadAgain, kAll},
      {"OnBeforeLoad", "LoadFromFile", beforeLoad, LoadFile, kAll},
      {"OnBeforeLoad", "Compression", beforeLoad, Recode, kAll},
      {"OnAfterLoad", "LoadFromStream", afterLoad, LoadAgain, kAll},
      {"OnAfterLoad", "LoadFromFile", afterLoad, LoadFile, kAll},
      {"OnAfterLoad", "Compression", afterLoad, Recode, kAll},
      {"OnAfterLoad", "AsStream", afterLoad, Read, kAll},
      {"OnBeforeSave", "SaveToStream", beforeSave, SaveStream, kAll},
      {"OnBeforeSave", "SaveToFile", beforeSave, SaveFile, kAll},
      {"OnBeforeSave", "Compression", beforeSave, Recode, kAll},
      {"OnBeforeSave", "AsStream", beforeSave, Read, kAll},
      {"OnBeforeSave", "ExtractTo", beforeSave, Extract, kAll},
      {"OnAfterSave", "SaveToFile", afterSave, SaveFile, kAll},
      {"OnAfterSave", "Compression", afterSave, Recode, kAll},
      {"OnAfterSave", "ExtractTo", afterSave, Extract, kAll},
      {"OnBeforeExtract", "ExtractTo", beforeExtract, Extract, kAll},
      {"OnAfterExtract", "ExtractTo", afterExtract, Extract, kAll},
      {"OnExtractError", "ExtractTo", extractError, ExtractDamaged, kAll},
      {"OnDestroy", "delete", destroy, DeleteTarget, kAllButItem},
      {"OnDestroy", "LoadStore", destroy, Reload, kAllButItem},
      {"OnDestroy", "StoredItems", destroy, Replace, kAllButItem},
  };
}

struct TFreeCase {
  std::size_t Row;
  std::string Victim;
};
// Named in the test's own name; this keeps ctest's listing short.
void PrintTo(const TFreeCase& c, std::ostream* os) { *os << "row " << c.Row << ", " << c.Victim; }

std::vector<TFreeCase> FreeCases() {
  std::vector<TFreeCase> cases;
  const std::vector<TRow> rows = Rows();
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const char* v : rows[r].Victims) cases.push_back({r, v});
  return cases;
}

class MxStorageFreeInside : public ::testing::TestWithParam<TFreeCase> {};

TEST_P(MxStorageFreeInside, WhatIsLeftStillWorks) {
  const TRow row = Rows()[GetParam().Row];
  const std::string victim = GetParam().Victim;
  TStore s;
  bool fired = false;
  TFire fire = [&s, &fired, victim] {
    if (fired) return;
    fired = true;
    Free(s, victim);
  };
  row.Arm(s, fire);
  try {
    row.Provoke(s);
  } catch (const Exception&) {
    // Damaged data raises; only what follows matters here.
  }
  EXPECT_TRUE(fired);
  if (!s.Store) return;
  // Every item left reads back whole; extraction went on past the item
  // the handler was about, whatever it removed.
  TmxStorage& store = *s.Store;
  store.OnBeforeExtract = nullptr;
  store.OnAfterExtract = nullptr;
  store.OnExtractError = nullptr;
  for (Integer i = 0; i < store.StoredItems()->Count(); ++i) {
    TmxStoredItem* item = store.ItemByIndex(i);
    item->OnBeforeLoad = nullptr;
    item->OnAfterLoad = nullptr;
    item->OnBeforeSave = nullptr;
    item->OnAfterSave = nullptr;
    item->OnDestroy = nullptr;
    const String name = item->FileName();
    if (name != u"a.bin" && name != u"c.bin") continue;
    const std::string bytes = StringToUtf8(name) + SampleBytes(3000);
    EXPECT_EQ(StreamBytes(item->AsStream()), bytes);
    if (std::string(row.By) == "ExtractTo" && name == u"c.bin") {
      EXPECT_EQ(ReadFileBytes(s.Out + "/c.bin"), bytes);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEventAndVictim, MxStorageFreeInside, ::testing::ValuesIn(FreeCases()),
                         [](const ::testing::TestParamInfo<TFreeCase>& info) {
                           const TRow row = Rows()[info.param.Row];
                           return std::string(row.Event) + "_" + row.By + "_" + info.param.Victim;
                         });

}  // namespace mx_lifetimes

// A failed write (the disk full halfway) leaves the file that was there as it was.
TEST(MxStorageLifetimes, AFailedSaveLeavesTheOldFileWhole) {
  TTempHome home;
  TmxStorage store(nullptr);
  const std::string path = home.Path() + "/fw.bin";
  WriteFileBytes(path, "the old file");
  TmxStoredItem* item = store.StoredItems()->Add();
  const std::string big = SampleBytes(200000);
  TBytesStream in(TBytes(big.begin(), big.end()));
  item->LoadFromStream(&in);
  {
    test_support::TFileSizeLimit limit(64 * 1024);
    EXPECT_THROW(item->SaveToFile(Utf8ToString(path)), Exception);
  }
  EXPECT_EQ(ReadFileBytes(path), "the old file");
  item->SaveToFile(Utf8ToString(path));
  EXPECT_EQ(ReadFileBytes(path), big);
}
