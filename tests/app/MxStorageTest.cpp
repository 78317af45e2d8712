// The firmware store: items at every level, the stored form read back,
// names, assignment, extraction into folders, and hostile stored data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/MxStorage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/testing/TempHome.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;
namespace fs = std::filesystem;

namespace {

const TCompressionLevel kLevels[] = {TCompressionLevel::clNone, TCompressionLevel::clFastest,
                                     TCompressionLevel::clDefault, TCompressionLevel::clMax};

// Adds an item through the store's collection, so the item stays owned by that collection. The
// level is set before the load so the bytes are packed at that level as they come in; setting it
// afterwards would re-encode them, as ChangingTheLevelReencodes shows.
TmxStoredItem* AddItem(TmxStorage& store, const std::string& bytes,
                       TCompressionLevel level = TCompressionLevel::clDefault) {
  TmxStoredItem* item = store.StoredItems()->Add();
  item->SetCompression(level);
  TBytesStream in(TBytes(bytes.begin(), bytes.end()));
  item->LoadFromStream(&in);
  return item;
}

// Saves the whole store into a memory stream and returns the bytes as a std::string, so the stored
// form can be compared with an earlier one or edited byte by byte.
std::string SaveForm(const TmxStorage& store) {
  TBytesStream out;
  store.SaveStore(&out);
  return StreamBytes(&out);
}

// Loading replaces the store's items rather than adding to them: the repeated round trip loads
// into the same store and gets an identical form back.
void LoadForm(TmxStorage& store, const std::string& form) {
  TBytesStream in(TBytes(form.begin(), form.end()));
  store.LoadStore(&in);
}

// Four bytes, lowest first: U32(5000), that is 0x1388, gives "\x88\x13\0\0".
std::string U32(std::uint32_t v) {
  return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
// A text prefixed by its length in one byte, for example Short("Name") is "\x04Name".
// char(s.size()) keeps only the low eight bits, so it only serves texts up to 255 bytes.
std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

// A stored form with one item made of the given property bytes.
std::string FormWithItem(const std::string& itemProps) {
  // itemProps sits between the opening of the StoredItems collection and the four zero bytes that
  // end the form, so each hostile case below changes only the item's own properties.
  return "TPF0" + Short("TmxStorage") + Short("mxStorage1") + Short("StoredItems") + "\x0e\x01" + itemProps +
         std::string("\0\0\0\0", 4);
}
// The binary StoredItem property: its kind byte, the block size, then a count of the held bytes,
// then the held bytes. The consistent cases keep block = 4 + count, as in 1000 = 4 + 996 and
// 0xFFFFFFFF = 4 + 0xFFFFFFFB. Those two fail only because far fewer bytes follow. With "abc"
// held, a block of 7 fits and 7 = 4 + 3, so a count of 100 or of 1 breaks only that rule.
std::string StoredItemProp(std::uint32_t blockSize, std::uint32_t inner, const std::string& held) {
  return Short("StoredItem") + "\x0a" + U32(blockSize) + U32(inner) + held;
}

}  // namespace

TEST(MxStorage, EveryLevelRoundTripsThroughTheStoredForm) {
  // An empty file, a tiny one where packing cannot pay, and one of 3 MiB (3 << 20 = 3145728
  // bytes), each tried at every level.
  for (std::size_t size : {std::size_t(0), std::size_t(10), std::size_t(3) << 20}) {
    const std::string bytes = SampleBytes(size, static_cast<std::uint32_t>(size));
    for (TCompressionLevel level : kLevels) {
      SCOPED_TRACE(testing::Message() << "size " << size << " level " << int(level));
      TmxStorage store(nullptr);
      TmxStoredItem* item = AddItem(store, bytes, level);
      item->SetName(u"fw.bin");
      item->SetTag(7);
      EXPECT_EQ(item->FileSize(), size == 0 ? 0 : static_cast<Integer>(size));
      // Only a raw item holds exactly the file's length; the packed sizes depend on the data.
      if (level == TCompressionLevel::clNone) {
        EXPECT_EQ(item->Size(), static_cast<Integer>(size));
      }
      // The held bytes are captured before the round trip so the check below shows that the form
      // carries them unchanged and the load does not re-encode them.
      const std::string held = HeldBytes(item->Data());

      TmxStorage back(nullptr);
      LoadForm(back, SaveForm(store));
      ASSERT_EQ(back.StoredItems()->Count(), 1);
      TmxStoredItem* copy = back.ItemByIndex(0);
      EXPECT_EQ(copy->Name(), u"fw.bin");
      EXPECT_EQ(copy->Tag(), 7);
      EXPECT_EQ(copy->Compression(), level);
      EXPECT_EQ(copy->FileSize(), item->FileSize());
      EXPECT_EQ(HeldBytes(copy->Data()), held);  // held bytes travel as they are
      EXPECT_EQ(StreamBytes(copy->AsStream()), bytes);
    }
  }
}

// Saved and loaded, or packed and unpacked, twenty times: the stored form
// and the file's bytes come back the same each time.
TEST(MxStorage, RepeatedRoundTripsNeitherGrowNorDrift) {
  // One packed item and one raw item, so the form carries both kinds of held bytes.
  const std::string bytes = SampleBytes(20000, 9);
  TmxStorage store(nullptr);
  AddItem(store, bytes, TCompressionLevel::clMax)->SetTag(3);
  AddItem(store, "raw bytes", TCompressionLevel::clNone);
  const std::string form = SaveForm(store);
  for (int i = 0; i < 20; ++i) {
    // Each cycle saves the store and loads that form back into the same store. Were the load to
    // add rather than replace, the item count and so the form would grow.
    LoadForm(store, SaveForm(store));
    ASSERT_EQ(SaveForm(store), form) << "round " << i;
  }
  TmxStoredItem* item = store.ItemByIndex(0);
  const std::string held = HeldBytes(item->Data());
  // Going raw and back to clMax twenty times must give the very same packed bytes, so packing at
  // one level depends only on the file's bytes.
  for (int i = 0; i < 20; ++i) {
    item->SetCompression(TCompressionLevel::clNone);
    item->SetCompression(TCompressionLevel::clMax);
    ASSERT_EQ(HeldBytes(item->Data()), held) << "round " << i;
  }
  EXPECT_EQ(item->FileSize(), 20000);
  EXPECT_EQ(StreamBytes(item->AsStream()), bytes);
}

// The stream AsStream gives is the item's own: loading the item from it
// takes the same bytes again.
TEST(MxStorage, AnItemLoadsFromItsOwnStream) {
  TmxStorage store(nullptr);
  const std::string bytes = SampleBytes(5000, 4);
  TmxStoredItem* item = AddItem(store, bytes);
  // The item is fed the stream it hands out. The result must still be the same 5000 bytes, neither
  // emptied nor doubled.
  item->LoadFromStream(item->AsStream());
  EXPECT_EQ(item->FileSize(), 5000);
  EXPECT_EQ(StreamBytes(item->AsStream()), bytes);
}

TEST(MxStorage, ItemNamesRoundTripExactly) {
  // Unpaired and swapped surrogates are not valid UTF-16. The form must carry the code units as
  // they are, without any conversion that would replace or drop them.
  const String names[] = {
      u"fw.bin",
      u"\u0141\u00F3d\u017A.hex",                 // non-ASCII letters
      u"pair \U0001F600",                          // a surrogate pair
      String(u"high ") + char16_t(0xD800),         // an unpaired high surrogate at the end
      String(1, char16_t(0xDC00)) + u" low",       // an unpaired low surrogate first
      String(u"swapped ") + char16_t(0xDE00) + char16_t(0xD83D),
  };
  TmxStorage store(nullptr);
  for (const String& name : names) AddItem(store, "x")->SetName(name);
  TmxStorage back(nullptr);
  LoadForm(back, SaveForm(store));
  ASSERT_EQ(back.StoredItems()->Count(), Integer(std::size(names)));
  for (Integer i = 0; i < back.StoredItems()->Count(); ++i) {
    EXPECT_EQ(back.ItemByIndex(i)->Name(), names[i]) << i;
    // The name lookup must find each item by its exact name, the odd surrogate names included.
    EXPECT_EQ(back.ItemByName(names[i]), back.ItemByIndex(i)) << i;
  }
}

TEST(MxStorage, TenBytesAtTheDefaultLevel) {
  TmxStorage store(nullptr);
  TmxStoredItem* item = AddItem(store, "0123456789");
  EXPECT_EQ(item->FileSize(), 10);
  EXPECT_GT(item->Size(), 10);  // zlib framing outweighs ten bytes
  // Taken while the item is still packed. Its figure depends on zlib's output, so only the
  // trailing '%' is checked.
  const String ratio = item->Ratio();
  EXPECT_EQ(ratio.back(), u'%');
  TStream* s = item->AsStream();
  // The stream handed out starts at position 0, so a caller can read from it without seeking
  // first.
  EXPECT_EQ(s->Position(), 0);
  EXPECT_EQ(StreamBytes(s), "0123456789");
  // The first read leaves the item raw: its held bytes are the file's.
  EXPECT_EQ(item->Compression(), TCompressionLevel::clNone);
  EXPECT_EQ(item->Size(), 10);
  // A raw item's ratio has two decimals and uses the locale's decimal separator, for example
  // "100.00%" where the separator is a point.
  EXPECT_EQ(item->Ratio(), u"100" + String(1, FormatSettings.DecimalSeparator) + u"00%");
  EXPECT_EQ(HeldBytes(item->Data()), "0123456789");
  // A later read finds it raw and gives the same bytes.
  EXPECT_EQ(item->AsStream(), s);
  EXPECT_EQ(StreamBytes(item->AsStream()), "0123456789");
  (void)ratio;
}

TEST(MxStorage, RatiosAndSums) {
  TmxStorage store(nullptr);
  // An empty store has no bytes to compare, and its ratio is "100%" with no decimals.
  EXPECT_EQ(store.Ratio(), u"100%");
  EXPECT_EQ(store.Version(), u"1.21");
  TmxStoredItem* raw = AddItem(store, std::string(200, 'x'), TCompressionLevel::clNone);
  EXPECT_EQ(raw->Ratio(), u"100" + String(1, FormatSettings.DecimalSeparator) + u"00%");
  AddItem(store, std::string(1000, 'y'));
  // OriginalSize adds the file lengths: 200 + 1000 = 1200.
  EXPECT_EQ(store.OriginalSize(), 1200);
  // Size adds the held lengths: the raw item's 200 plus whatever the packed 1000 bytes came to.
  EXPECT_EQ(store.Size(), raw->Size() + store.ItemByIndex(1)->Size());
  EXPECT_EQ(store.TotalSize(), store.Size());
  // A new empty item reports "100%" like the empty store, not the two-decimal form a raw item with
  // bytes gets.
  EXPECT_EQ(store.StoredItems()->Add()->Ratio(), u"100%");
}

TEST(MxStorage, RawItemsTellTheirLengthAndEmptyLoadsKeepIt) {
  TmxStorage store(nullptr);
  TmxStoredItem* item = AddItem(store, "abcdef", TCompressionLevel::clNone);
  EXPECT_EQ(item->FileSize(), 6);
  TBytesStream empty;
  // An empty source empties the held bytes, but FileSize keeps its last value of 6, and so does a
  // null stream.
  item->LoadFromStream(&empty);
  EXPECT_EQ(item->Size(), 0);
  EXPECT_EQ(item->FileSize(), 6);
  item->LoadFromStream(nullptr);
  EXPECT_EQ(item->FileSize(), 6);
  // An empty item writes no binary property.
  EXPECT_EQ(SaveForm(store).find(Short("StoredItem") + "\x0a"), std::string::npos);
}

TEST(MxStorage, ChangingTheLevelReencodes) {
  TmxStorage store(nullptr);
  const std::string bytes = SampleBytes(5000);
  // 5000 bytes at clMax. Going to clNone must unpack them into the held bytes, and clFastest must
  // pack them again to something smaller than 5000 but not empty.
  TmxStoredItem* item = AddItem(store, bytes, TCompressionLevel::clMax);
  const Integer packed = item->Size();
  item->SetCompression(TCompressionLevel::clNone);
  EXPECT_EQ(item->Size(), 5000);
  EXPECT_EQ(HeldBytes(item->Data()), bytes);
  item->SetCompression(TCompressionLevel::clFastest);
  EXPECT_LT(item->Size(), 5000);
  EXPECT_NE(item->Size(), 0);
  EXPECT_EQ(StreamBytes(item->AsStream()), bytes);
  (void)packed;
}

TEST(MxStorage, EventsOfLoadAndSave) {
  TmxStorage store(nullptr);
  TmxStoredItem* item = store.StoredItems()->Add();
  std::vector<std::string> log;
  // Each handler records its call so that the order of the four events can be checked in one
  // comparison.
  item->OnBeforeLoad = [&](TObject*, TStream* s) { log.push_back("before load @" + std::to_string(s->Position())); };
  item->OnAfterLoad = [&](TObject*) { log.push_back("after load"); };
  item->OnBeforeSave = [&](TObject*, TStream*) { log.push_back("before save"); };
  item->OnAfterSave = [&](TObject*) { log.push_back("after save"); };
  TBytesStream in(TBytes{1, 2, 3});
  // The source is left at position 2, yet the before-load handler sees 0 and all three bytes are
  // taken, so the load rewinds the source before it reads.
  in.SetPosition(2);
  item->LoadFromStream(&in);
  TBytesStream out;
  item->SaveToStream(&out);
  EXPECT_EQ(log, (std::vector<std::string>{"before load @0", "after load", "before save", "after save"}));
  EXPECT_EQ(StreamBytes(&out), std::string("\1\2\3", 3));
  bool destroyed = false;
  item->OnDestroy = [&](TObject*) {
    destroyed = true;
    EXPECT_EQ(store.StoredItems()->Count(), 0);  // it has left the collection already
  };
  // Deleting the item removes it from the collection before OnDestroy runs, as the check inside
  // the handler shows.
  delete item;  // ownership code of the test: the collection lets it go
  EXPECT_TRUE(destroyed);
}

TEST(MxStorage, NamesAreUniqueWithoutRegardToCase) {
  TmxStorage store(nullptr);
  TmxStoredItem* a = store.StoredItems()->Add();
  TmxStoredItem* b = store.StoredItems()->Add();
  // Default names count up from 1 in the order the items are added.
  EXPECT_EQ(a->Name(), u"mxStoredItem1");
  EXPECT_EQ(b->Name(), u"mxStoredItem2");
  delete a;  // a free lower number is reused
  // After a is deleted, number 1 is free again, so the next added item is named mxStoredItem1.
  EXPECT_EQ(store.StoredItems()->Add()->Name(), u"mxStoredItem1");

  b->SetName(u"abc");
  // A name that differs from the item's own only in letter case is ignored, so b keeps "abc".
  b->SetName(u"ABC");
  EXPECT_EQ(b->Name(), u"abc");
  // After a's deletion, b sits at index 0 and the re-added mxStoredItem1 sits at index 1, so c is
  // that re-added item.
  TmxStoredItem* c = store.ItemByIndex(1);
  c->SetName(u"other");
  try {
    // "aBc" matches b's "abc" when case is ignored, so the call throws and c keeps the name it
    // had.
    c->SetName(u"aBc");
    FAIL() << "a duplicate name was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Duplicated stored item name");
  }
  EXPECT_EQ(c->Name(), u"other");
  EXPECT_EQ(b->DisplayName(), u"abc");
}

TEST(MxStorage, LookUps) {
  TTempHome home;
  TmxStorage store(nullptr);
  TmxStoredItem* first = AddItem(store, "1");
  first->SetName(u"00_RYX-VORIRA_42_m88_OK.bin");
  const std::string file = home.Path() + "/pinout.png";
  WriteFileBytes(file, "png bytes");
  TmxStoredItem* second = store.StoredItems()->Add();
  // Loading from a file records the file's name without its folder and its length: "png bytes" is
  // 9 bytes.
  second->LoadFromFile(Utf8ToString(file));
  EXPECT_EQ(second->FileName(), u"pinout.png");
  EXPECT_EQ(second->FileSize(), 9);

  // Both name lookups ignore letter case.
  EXPECT_EQ(store.ItemByName(u"00_ryx-vorira_42_m88_ok.BIN"), first);
  EXPECT_EQ(store.ItemByFileName(u"PINOUT.PNG"), second);
  EXPECT_EQ(store.ItemByFileName(u"missing.bin"), nullptr);
  EXPECT_EQ(store.ItemByName(u"missing"), nullptr);
  EXPECT_EQ(store.ItemByIndex(1), second);
  EXPECT_EQ(store.StoredItem(0), first);
  // An index past the end gives nullptr, but a negative index throws EListError.
  EXPECT_EQ(store.ItemByIndex(2), nullptr);
  EXPECT_EQ(store.ItemByIndex(5), nullptr);
  EXPECT_THROW(store.ItemByIndex(-1), EListError);
  // A file that cannot be opened throws EFOpenError.
  EXPECT_THROW(second->LoadFromFile(u"/nonexistent/folder/file.bin"), EFOpenError);
  // FileName and FileSize are taken only from the stored form.
  second->SetFileName(u"other.png");
  // These setters change nothing. FileName and FileSize stay as the last load from a file set
  // them.
  second->SetFileSize(1);
  EXPECT_EQ(second->FileName(), u"pinout.png");
  EXPECT_EQ(second->FileSize(), 9);
}

TEST(MxStorage, AssignCopiesBytesWithTheirLevelAndLength) {
  TmxStorage store(nullptr);
  const std::string bytes = SampleBytes(4000);
  TmxStoredItem* source = AddItem(store, bytes, TCompressionLevel::clMax);
  source->SetName(u"src");
  source->SetTag(3);
  TmxStoredItem* dest = AddItem(store, "old", TCompressionLevel::clNone);
  dest->SetName(u"dst");
  // Assign copies Tag, the level, the held bytes and FileSize, but the destination keeps its own
  // Name.
  dest->Assign(source);
  EXPECT_EQ(dest->Name(), u"dst");
  EXPECT_EQ(dest->Tag(), 3);
  EXPECT_EQ(dest->Compression(), TCompressionLevel::clMax);
  EXPECT_EQ(dest->FileSize(), 4000);
  EXPECT_EQ(StreamBytes(dest->AsStream()), bytes);
  // Assigning from an object that is not a stored item throws EConvertError.
  EXPECT_THROW(dest->Assign(&store), EConvertError);

  // The collection: the items are copied into the other store.
  TmxStorage other(nullptr);
  // Setting another store's collection copies both items, so the copy reads back the same bytes.
  other.SetStoredItems(store.StoredItems());
  ASSERT_EQ(other.StoredItems()->Count(), 2);
  EXPECT_EQ(StreamBytes(other.ItemByIndex(0)->AsStream()), bytes);
}

TEST(MxStorage, ExtractWritesEachFileIntoTheFolder) {
  TTempHome home;
  TmxStorage store(nullptr);
  const std::string a = SampleBytes(3000, 5);
  // The first item is loaded again from a file, which gives it the file name a.bin. The lambda
  // writes that file first and returns its path.
  AddItem(store, a)->LoadFromFile([&] {
    WriteFileBytes(home.Path() + "/a.bin", a);
    return Utf8ToString(home.Path() + "/a.bin");
  }());
  AddItem(store, "raw", TCompressionLevel::clNone);
  // The second item has no file name yet: only the stored form gives one.
  std::vector<std::string> after, errors;
  // The after-extract handler gets a folder that ends in a separator, so folder + name is the
  // written path. The error handler gets the folder exactly as the caller gave it.
  store.OnAfterExtract = [&](TObject*, const String& dir, const String& name) {
    after.push_back(StringToUtf8(dir + name));
  };
  store.OnExtractError = [&](TObject*, const String& dir, const String& name) {
    errors.push_back(StringToUtf8(dir) + "|" + StringToUtf8(name));
  };
  const std::string out = home.Path() + "/out/nested";
  // The result is false because the nameless second item fails. The first item is still written,
  // and both missing folder levels, out and nested, are made for it.
  EXPECT_FALSE(store.ExtractTo(Utf8ToString(out)));
  EXPECT_EQ(ReadFileBytes(out + "/a.bin"), a);
  EXPECT_EQ(after, (std::vector<std::string>{out + "/a.bin"}));
  EXPECT_EQ(errors, (std::vector<std::string>{out + "|"}));  // the folder as given, the item's own (empty) name
}

TEST(MxStorage, ExtractHandlersMoveRenameOrSkip) {
  TTempHome home;
  TmxStorage store(nullptr);
  const std::string bytes = SampleBytes(100);
  WriteFileBytes(home.Path() + "/f.bin", bytes);
  // Four items loaded from the same file, so each is named f.bin. The handler treats each one by
  // its index.
  for (int i = 0; i < 4; ++i) AddItem(store, "")->LoadFromFile(Utf8ToString(home.Path() + "/f.bin"));
  const std::string moved = home.Path() + "/elsewhere/deeper";
  std::vector<std::string> errors;
  int index = 0;
  store.OnBeforeExtract = [&](TObject*, String& dir, String& name, bool& can) {
    switch (index++) {
      case 0: dir = Utf8ToString(moved); break;   // a folder of the handler's choice, made for it
      case 1: name = u"../escape.bin"; break;     // would leave the folder
      case 2: can = false; break;                 // skipped: no error
      default: name = u"sub/inner.bin"; break;    // a sub-folder inside is fine
    }
  };
  store.OnExtractError = [&](TObject*, const String& path, const String& name) {
    errors.push_back(StringToUtf8(path) + "|" + StringToUtf8(name));
  };
  const std::string out = home.Path() + "/out";
  // Only the item with the escaping name fails. The skipped item reports nothing, the moved and
  // nested ones are written, and the one failure makes the result false.
  EXPECT_FALSE(store.ExtractTo(Utf8ToString(out)));
  EXPECT_EQ(ReadFileBytes(moved + "/f.bin"), bytes);
  EXPECT_FALSE(fs::exists(home.Path() + "/escape.bin"));
  EXPECT_EQ(errors, (std::vector<std::string>{out + "|f.bin"}));  // the caller's folder, the item's own name
  EXPECT_EQ(ReadFileBytes(out + "/sub/inner.bin"), bytes);
  // A store with no items has nothing that can fail, so the result is true.
  EXPECT_TRUE(TmxStorage(nullptr).ExtractTo(Utf8ToString(out)));  // nothing to do
}

TEST(MxStorage, ExtractReportsDamagedDataAndLeavesNoFile) {
  TTempHome home;
  TmxStorage store(nullptr);
  TmxStoredItem* item = AddItem(store, SampleBytes(2000));
  std::string held = HeldBytes(item->Data());
  // Cutting the packed bytes in half leaves a zlib stream that cannot be completed.
  held.resize(held.size() / 2);
  item->SetHeldData(held.data(), static_cast<Integer>(held.size()));
  int errors = 0;
  store.OnExtractError = [&](TObject*, const String&, const String&) { ++errors; };
  // File names come from the stored form only: write one into it.
  std::string form = SaveForm(store);
  // An empty FileName property as the save writes it. Replacing it is the only way to give the
  // item a file name without loading a file.
  const std::string key = Short("FileName") + "\x06" + Short("");
  const auto at = form.find(key);
  ASSERT_NE(at, std::string::npos);
  form.replace(at, key.size(), Short("FileName") + "\x06" + Short("fw.bin"));
  LoadForm(store, form);
  // The damaged bytes throw on reading, and the extraction counts one error and leaves no partial
  // file behind.
  EXPECT_THROW(store.ItemByIndex(0)->AsStream(), EZDecompressionError);
  EXPECT_FALSE(store.ExtractTo(Utf8ToString(home.Path())));
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(fs::exists(home.Path() + "/fw.bin"));
}

TEST(MxStorage, HostileStoredFormsAreRefused) {
  const std::string tiny = "abc";
  struct Case {
    const char* what;
    std::string form;
  } cases[] = {
      {"empty", ""},
      {"signature", "TPF1" + Short("TmxStorage")},
      {"class", "TPF0" + Short("TOther") + Short("x") + std::string(2, '\0')},
      {"block past the end", FormWithItem(StoredItemProp(1000, 996, tiny))},
      {"inner count above the block", FormWithItem(StoredItemProp(7, 100, tiny))},
      {"inner count below the block", FormWithItem(StoredItemProp(7, 1, tiny))},
      {"block too short for a count", FormWithItem(Short("StoredItem") + "\x0a" + U32(2) + "ab")},
      {"huge block", FormWithItem(StoredItemProp(0xFFFFFFFF, 0xFFFFFFFB, tiny))},
      {"long text past the end", FormWithItem(Short("Name") + "\x0c" + U32(0x7FFFFFFF) + "x")},
      {"wide text past the end", FormWithItem(Short("Name") + "\x12" + U32(0x40000000) + "x")},
      {"unknown property", FormWithItem(Short("Bogus") + "\x02\x01")},
      {"unknown level", FormWithItem(Short("Compression") + "\x07" + Short("clUltra"))},
      {"integer of text kind", FormWithItem(Short("FileSize") + "\x06" + Short("12"))},
      {"truncated name", "TPF0" + Short("TmxStorage") + "\x20mx"},
      {"duplicate names", "TPF0" + Short("TmxStorage") + Short("m") + Short("StoredItems") + "\x0e" + "\x01" +
                              Short("Name") + "\x06" + Short("a") + '\0' + "\x01" + Short("Name") + "\x06" +
                              Short("A") + std::string(4, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmxStorage store(nullptr);
    // An item is added before each load, so the count of zero below shows that a refused load also
    // clears the items the store had before.
    AddItem(store, "kept until the load");
    try {
      LoadForm(store, c.form);
      ADD_FAILURE() << "accepted";
    } catch (const Exception&) {
    }
    EXPECT_EQ(store.StoredItems()->Count(), 0);
    // A refused load must not leave the store marked as loading.
    EXPECT_FALSE(store.ComponentState().Contains(csLoading));
  }
}

TEST(MxStorage, TooManyItemsAreRefused) {
  std::string items;
  // 1025 empty items, each an item start followed by its end byte.
  for (int i = 0; i < 1025; ++i) items += "\x01" + std::string(1, '\0');
  const std::string form = "TPF0" + Short("TmxStorage") + Short("m") + Short("StoredItems") + "\x0e" + items +
                           std::string(3, '\0');
  TmxStorage store(nullptr);
  // A form with that many items is refused before any of them are kept.
  EXPECT_THROW(LoadForm(store, form), EReadError);
  EXPECT_EQ(store.StoredItems()->Count(), 0);
}

TEST(MxStorage, HostileHeldBytesAreRefusedWithBoundedWork) {
  // Held bytes made by zlib itself (Python's zlib gives the same framing).
  auto held = [](const std::string& content, TCompressionLevel level) {
    TBytesStream out;
    {
      // The inner braces end the compression stream before out is read, so everything it writes is
      // in out by then.
      TCompressionStream z(level, &out);
      z.WriteBuffer(content.data(), static_cast<Integer>(content.size()));
    }
    return StreamBytes(&out);
  };
  struct Case {
    const char* what;
    std::string held;
  } cases[] = {
      {"not zlib", "definitely not a zlib stream"},
      {"truncated", held(U32(5000) + SampleBytes(5000), TCompressionLevel::clDefault).substr(0, 40)},
      {"length above the data", held(U32(5000) + SampleBytes(10), TCompressionLevel::clDefault)},
      {"length no data could hold", held(U32(0x7FFFFFFF) + std::string(100, '\0'), TCompressionLevel::clMax)},
      // A bomb: a megabyte of zeros in a kilobyte, claiming more than the cap.
      {"bomb beyond the cap", held(U32(0x20000000) + std::string(1 << 20, '\0'), TCompressionLevel::clMax)},
      {"no length", held("ab", TCompressionLevel::clDefault)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmxStorage store(nullptr);
    TmxStoredItem* item = store.StoredItems()->Add();
    item->SetHeldData(c.held.data(), static_cast<Integer>(c.held.size()));
    // Reading the bytes and saving the item must both throw.
    EXPECT_THROW(item->AsStream(), EZDecompressionError);
    TBytesStream sink;
    EXPECT_THROW(item->SaveToStream(&sink), EZDecompressionError);
    // Even on failure, at most 5000 bytes reach the sink, so a false length cannot make the save
    // write without bound.
    EXPECT_LE(sink.Size(), 5000);
  }
  // A bomb whose stored length is honest but small: only that much is produced.
  TmxStorage store(nullptr);
  TmxStoredItem* item = store.StoredItems()->Add();
  // The content claims 16 bytes but carries 8 MiB of zeros. Only the 16 are produced.
  const std::string bomb = held(U32(16) + std::string(8 << 20, '\0'), TCompressionLevel::clMax);
  item->SetHeldData(bomb.data(), static_cast<Integer>(bomb.size()));
  EXPECT_EQ(StreamBytes(item->AsStream()), std::string(16, '\0'));
}

// Python's zlib on the other side: it inflates what the store wrote at every
// level, and the store reads what Python wrote, a stored (level 0) block included.
TEST(MxStorage, HeldBytesAgreeWithPythonsZlib) {
  TTempHome home;
  const std::string bytes = SampleBytes(70000, 9);  // more than one stored block
  const std::string data = home.Path() + "/data.bin";
  WriteFileBytes(data, bytes);
  for (TCompressionLevel level : kLevels) {
    // Raw held bytes are the file's own bytes, not a zlib stream, so clNone has nothing for Python
    // to inflate.
    if (level == TCompressionLevel::clNone) continue;
    SCOPED_TRACE(int(level));
    TmxStorage store(nullptr);
    TmxStoredItem* item = AddItem(store, bytes, level);
    const std::string heldPath = home.Path() + "/held.z";
    WriteFileBytes(heldPath, HeldBytes(item->Data()));
    const std::string out = home.Path() + "/py.out";
    // Python inflates the held bytes, checks that the leading four-byte little-endian count equals
    // the length of the rest, and writes the rest out.
    const std::string cmd = std::string(RYX_PYTHON) +
                            " -c \"import sys,zlib,struct; d=zlib.decompress(open(sys.argv[1],'rb').read());"
                            " n=struct.unpack('<I',d[:4])[0]; assert n==len(d)-4; open(sys.argv[2],'wb').write(d[4:])\" " +
                            heldPath + " " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(out), bytes);
  }
  // Python packs a length prefix plus the file at level 0 (stored blocks), level 6 and level 9,
  // and the store must read each one back.
  for (int level : {0, 6, 9}) {
    SCOPED_TRACE(level);
    const std::string heldPath = home.Path() + "/py.z";
    const std::string cmd = std::string(RYX_PYTHON) +
                            " -c \"import sys,zlib,struct; b=open(sys.argv[1],'rb').read();"
                            " open(sys.argv[2],'wb').write(zlib.compress(struct.pack('<I',len(b))+b," +
                            std::to_string(level) + "))\" " + data + " " + heldPath;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string held = ReadFileBytes(heldPath);
    TmxStorage store(nullptr);
    TmxStoredItem* item = store.StoredItems()->Add();
    item->SetHeldData(held.data(), static_cast<Integer>(held.size()));
    EXPECT_EQ(StreamBytes(item->AsStream()), bytes);
  }
}

// A folder that cannot be made (a file stands where it should be) is a
// failure of the extraction: nothing is written, so the result is False and
// the error event names the item, whether the folder was the caller's or
// the one a handler chose.
TEST(MxStorage, AFolderThatCannotBeMadeFailsTheExtraction) {
  TTempHome home;
  WriteFileBytes(home.Path() + "/plain", "x");
  // A path beneath a regular file, so no folder can be made there.
  const std::string blocked = home.Path() + "/plain/out";
  for (const bool byHandler : {false, true}) {
    SCOPED_TRACE(byHandler ? "handler's folder" : "caller's folder");
    TmxStorage store(nullptr);
    WriteFileBytes(home.Path() + "/f.bin", SampleBytes(100));
    AddItem(store, "")->LoadFromFile(Utf8ToString(home.Path() + "/f.bin"));
    if (byHandler)
      store.OnBeforeExtract = [&](TObject*, String& dir, String&, bool&) { dir = Utf8ToString(blocked); };
    std::vector<std::string> errors;
    store.OnExtractError = [&](TObject*, const String&, const String& name) {
      errors.push_back(StringToUtf8(name));
    };
    // The caller's folder either is the blocked path, or is fine while the handler moves the write
    // to the blocked path.
    EXPECT_FALSE(store.ExtractTo(Utf8ToString(byHandler ? home.Path() + "/out" : blocked)));
    EXPECT_EQ(errors, (std::vector<std::string>{"f.bin"}));
  }
}

// File names a hostile stored form may carry: none of them writes outside
// the folder, each fails its item, and the items with a plain name are
// still written.
TEST(MxStorage, StoredFileNamesThatLeaveTheFolderAreRefused) {
  TTempHome home;
  const std::string out = home.Path() + "/a/b";
  const std::vector<std::string> names = {"../up.bin",      "../../top.bin", "sub/../../up2.bin", "..\\up3.bin",
                                          home.Path() + "/abs.bin", "sub/",          "."};
  // The store gets two items. The first takes the hostile name and the second the plain name
  // fine.bin.
  for (const std::string& hostile : names) {
    SCOPED_TRACE(hostile);
    TmxStorage store(nullptr);
    AddItem(store, "evil");
    AddItem(store, "fine");
    std::string form = SaveForm(store);
    const std::string key = Short("FileName") + "\x06" + Short("");
    const auto first = form.find(key);
    ASSERT_NE(first, std::string::npos);
    form.replace(first, key.size(), Short("FileName") + "\x06" + Short(hostile));
    // The first empty FileName property was replaced above, so this search finds the second item's
    // property.
    const auto second = form.find(key);
    ASSERT_NE(second, std::string::npos);
    form.replace(second, key.size(), Short("FileName") + "\x06" + Short("fine.bin"));
    LoadForm(store, form);
    // The load keeps the hostile name as it is, so the refusal must come from the extraction.
    ASSERT_EQ(store.ItemByIndex(0)->FileName(), Utf8ToString(hostile));
    int errors = 0;
    store.OnExtractError = [&](TObject*, const String&, const String&) { ++errors; };
    EXPECT_FALSE(store.ExtractTo(Utf8ToString(out)));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadFileBytes(out + "/fine.bin"), "fine");
    // The places each hostile name would reach if it were followed.
    for (const char* outside : {"/a/up.bin", "/top.bin", "/a/up2.bin", "/abs.bin"})
      EXPECT_FALSE(fs::exists(home.Path() + outside)) << outside;
    // Cleared so that each name starts from an empty folder.
    fs::remove_all(home.Path() + "/a");
  }
}

// The error event tells the folder the caller asked for, as given, and the
// item's own file name, whatever a handler chose for the write (a handler
// that names every file alike could not tell the items apart otherwise).
TEST(MxStorage, AnExtractionErrorNamesTheCallersFolderAndTheItemsOwnFileName) {
  TTempHome home;
  WriteFileBytes(home.Path() + "/plain", "x");
  WriteFileBytes(home.Path() + "/f.bin", SampleBytes(100));
  const std::string blocked = home.Path() + "/plain/out";  // a file stands in the way
  struct Case {
    const char* What;
    std::string Path;
    bool Rename;
  } cases[] = {
      {"the caller's folder cannot be made", blocked, false},
      {"a handler's name, the caller's folder cannot be made", blocked, true},
      {"a handler's folder cannot be made", home.Path() + "/out", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TmxStorage store(nullptr);
    AddItem(store, "")->LoadFromFile(Utf8ToString(home.Path() + "/f.bin"));
    store.OnBeforeExtract = [&](TObject*, String& dir, String& name, bool&) {
      if (!c.Rename) return;
      name = u"renamed.bin";
      // In the third case the caller's /out can be made, and the handler moves the write to the
      // blocked path.
      if (c.Path != blocked) dir = Utf8ToString(blocked);
    };
    std::vector<std::string> errors;
    store.OnExtractError = [&](TObject*, const String& path, const String& name) {
      errors.push_back(StringToUtf8(path) + "|" + StringToUtf8(name));
    };
    EXPECT_FALSE(store.ExtractTo(Utf8ToString(c.Path)));
    // In every case the event names the caller's folder and f.bin, never renamed.bin.
    EXPECT_EQ(errors, (std::vector<std::string>{c.Path + "|f.bin"}));
  }
}

// A new item's default name takes the smallest number that no other name
// spells (letter case aside): a name with a leading zero is another name.
TEST(MxStorage, ADefaultNameSkipsOnlyNumbersOtherNamesSpell) {
  struct Case {
    const char* What;
    std::vector<std::u16string> Names;
    const char16_t* Next;
  } cases[] = {
      {"a leading zero", {u"mxStoredItem01"}, u"mxStoredItem1"},
      {"letter case", {u"MXSTOREDITEM1"}, u"mxStoredItem2"},
      {"a gap", {u"mxStoredItem1", u"mxStoredItem3"}, u"mxStoredItem2"},
      {"zeros only", {u"mxStoredItem00", u"mxStoredItem001"}, u"mxStoredItem1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TmxStorage store(nullptr);
    // Given names are set first so that the next default name must steer around them.
    for (const auto& n : c.Names) store.StoredItems()->Add()->SetName(n);
    EXPECT_EQ(StringToUtf8(store.StoredItems()->Add()->Name()), StringToUtf8(c.Next));
  }
}
