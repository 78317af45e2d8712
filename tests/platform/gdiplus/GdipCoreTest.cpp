// Start-up, memory, the module table and matrices.
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/platform/gdiplus/GdipFixture.h"
#include "platform/win/Modules.h"
#include "platform/win/WinError.h"

// Start-up is counted. Memory and objects are refused until a start succeeds, and they stay
// available until every successful start has had its shutdown. Here t1 and t2 are two starts, so
// GdipAlloc still answers after t1 is shut down and returns null again only after t2.
TEST(GdiplusStartupTest, CountsStartsAndRefusesBadInput) {
  GdiplusStartupInput in;
  std::uintptr_t t1 = 0, t2 = 0;
  EXPECT_EQ(GdipAlloc(16), nullptr) << "no memory before start-up";
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix(&m), GdiplusNotInitialized);
  EXPECT_EQ(GdiplusStartup(nullptr, &in, nullptr), InvalidParameter);
  GdiplusStartupInput v2;
  v2.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&t1, &v2, nullptr), UnsupportedGdiplusVersion);
  GdiplusStartupInput noThread;
  noThread.SuppressBackgroundThread = TRUE;
  // With the background thread suppressed, the caller gets the hook and unhook pair through the
  // output record, so a start without one is refused; the same input with an output succeeds just
  // below.
  EXPECT_EQ(GdiplusStartup(&t1, &noThread, nullptr), InvalidParameter) << "the hook pair needs an output";
  GdiplusStartupOutput out;
  ASSERT_EQ(GdiplusStartup(&t1, &noThread, &out), Ok);
  ASSERT_NE(out.NotificationHook, nullptr);
  std::uintptr_t hook = 0;
  // The hook writes a token into hook, and the unhook call takes that token back; the pair is
  // called once to show both pointers are filled in.
  EXPECT_EQ(out.NotificationHook(&hook), Ok);
  out.NotificationUnhook(hook);
  ASSERT_EQ(GdiplusStartup(&t2, &in, nullptr), Ok);
  GdiplusShutdown(t1);
  void* p = GdipAlloc(32);
  EXPECT_NE(p, nullptr) << "one start is still in force";
  GdipFree(p);
  int local = 0;
  GdipFree(&local);  // not GDI+'s memory: ignored
  GdiplusShutdown(t2);
  EXPECT_EQ(GdipAlloc(16), nullptr);
}

TEST(ModuleTableTest, FindsExportsByNameAndHidesOnRequest) {
  RegisterGdiplusModule();
  EXPECT_EQ(LoadLibraryW(u"no-such.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // A full path in upper case finds the same registered module that "gdiplus" finds on the next
  // line, so neither the folder nor the letter case of the file name matters here.
  HMODULE h = LoadLibraryW(u"C:\\Windows\\System32\\GDIPLUS.DLL");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadLibraryW(u"gdiplus"), h) << "the .dll suffix is optional";
  EXPECT_EQ(GetProcAddress(h, "GdipCreatePath"), reinterpret_cast<void*>(&GdipCreatePath));
  EXPECT_EQ(GetProcAddress(h, "GdiplusStartup"), reinterpret_cast<void*>(&GdiplusStartup));
  EXPECT_EQ(GetProcAddress(h, "gdipcreatepath"), nullptr) << "export names are case-sensitive";
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Hiding acts on one export only: GdipFillPath stops answering while GdipDrawPath in the same
  // module still does, and clearing the flag brings it back.
  SetModuleExportHidden(u"gdiplus.dll", "GdipFillPath", true);
  EXPECT_EQ(GetProcAddress(h, "GdipFillPath"), nullptr);
  EXPECT_NE(GetProcAddress(h, "GdipDrawPath"), nullptr);
  SetModuleExportHidden(u"gdiplus.dll", "GdipFillPath", false);
  EXPECT_NE(GetProcAddress(h, "GdipFillPath"), nullptr);
  int junk = 0;
  // An address that is no loaded module's handle is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetProcAddress(&junk, "GdipFillPath"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Two loads succeeded above, one from the full path and one from "gdiplus", so two frees succeed
  // and the third is refused.
  EXPECT_EQ(FreeLibrary(h), 1);
  EXPECT_EQ(FreeLibrary(h), 1);
  EXPECT_EQ(FreeLibrary(h), 0) << "more frees than loads";
}

namespace {

// Reads a file under RYX_SOURCE_DIR whole and in binary. A file that cannot be opened gives an
// empty string, which the callers' empty checks turn into a failure.
std::string SourceText(const std::string& relative) {
  std::ifstream in(std::string(RYX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The export table is written by hand: a function declared but not listed
// would be missing for a caller that binds GDI+ by name at run time.
TEST(ModuleTableTest, ExportsEveryDeclaredFlatFunctionAndNothingElse) {
  const std::string header = SourceText("platform/gdiplus/GdiPlus.h");
  const std::string table = SourceText("platform/gdiplus/GdipModule.cpp");
  ASSERT_FALSE(header.empty());
  ASSERT_FALSE(table.empty());

  // A declaration starts a line: return type, then the name and its "(".
  std::set<std::string> declared;
  // With multiline, ^ matches at each line start. The lazy prefix takes type characters (word
  // characters, ::, <>, * and &), and group 1 captures a name beginning Gdip or Gdiplus right
  // before "(". For example, "GpStatus GdipCreatePath(GpFillMode, GpPath**);" yields
  // GdipCreatePath.
  const std::regex declaration(R"(^[A-Za-z_][\w:<>*& ]*?\b((?:Gdip|Gdiplus)\w*)\()", std::regex::multiline);
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it)
    declared.insert((*it)[1]);
  declared.erase("GdiplusRunning");  // the layer's own query, not part of the flat API

  std::set<std::string> exported;
  // Each entry has the form E("Name", &Name). Both parts are captured so the listed string can be
  // checked against the function it points to.
  const std::regex entry(R"re(E\("(\w+)", &(\w+)\))re");
  for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
    EXPECT_EQ((*it)[1], (*it)[2]) << "exported under another name";
    EXPECT_TRUE(exported.insert((*it)[1]).second) << "exported twice: " << (*it)[1];
  }
  // A floor on the count: if the pattern stopped matching, a nearly empty declared set would let
  // the declared-to-exported check below pass without testing anything.
  EXPECT_GT(declared.size(), 500u) << "the header no longer parses as expected";

  for (const auto& name : declared) EXPECT_TRUE(exported.count(name)) << "declared, not exported: " << name;
  for (const auto& name : exported) EXPECT_TRUE(declared.count(name)) << "exported, not declared: " << name;

  // And the live table answers each of them.
  RegisterGdiplusModule();
  HMODULE h = LoadLibraryW(u"gdiplus.dll");
  ASSERT_NE(h, nullptr);
  for (const auto& name : declared) EXPECT_NE(GetProcAddress(h, name.c_str()), nullptr) << name;
  FreeLibrary(h);
}

// A module unregistered under another letter case stops answering a handle taken earlier, and it
// can no longer be loaded.
TEST(ModuleTableTest, UnregisteredModuleStopsAnsweringOldHandles) {
  RegisterModule(u"probe.dll", {{"Answer", reinterpret_cast<void*>(&GdipAlloc)}});
  HMODULE h = LoadLibraryW(u"probe.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddress(h, "Answer"), nullptr);
  EXPECT_TRUE(UnregisterModule(u"PROBE.DLL"));
  EXPECT_EQ(GetProcAddress(h, "Answer"), nullptr);
  EXPECT_EQ(LoadLibraryW(u"probe.dll"), nullptr);
}

// A table handed in out of order, with a name given twice (the later one
// counts, as a second registration of it would) and one without an address.
TEST(ModuleTableTest, FindsEachExportOfAnUnorderedTableAndNothingBetween) {
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  RegisterModule(u"order.dll", {{"Zeta", &a},
                                {"Alpha", &b},
                                {"Mid", &c},
                                {"Alpha", &d},
                                {"AlphaLonger", &e},
                                {"Null", nullptr},
                                {"Beta", &c}});
  HMODULE h = LoadLibraryW(u"order.dll");
  ASSERT_NE(h, nullptr);
  const struct {
    const char* Name;
    void* Expected;
  } cases[] = {{"Alpha", &d}, {"AlphaLonger", &e}, {"Beta", &c}, {"Mid", &c}, {"Zeta", &a},
               {"Null", nullptr}, {"Aaa", nullptr}, {"Alph", nullptr}, {"AlphaL", nullptr},
               {"Gamma", nullptr}, {"Zz", nullptr}, {"", nullptr}, {"alpha", nullptr}};
  for (const auto& k : cases) {
    // The last error is cleared first, so the check below shows that this lookup itself set
    // ERROR_PROC_NOT_FOUND.
    SetLastError(0);
    // Only exact names match. Prefixes ("Alph"), longer names ("AlphaL"), names that fall between
    // entries, the lower-case "alpha" and the empty name all give null. "Null" was registered
    // without an address and also gives null.
    EXPECT_EQ(GetProcAddress(h, k.Name), k.Expected) << k.Name;
    if (k.Expected == nullptr) {
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << k.Name;
    }
  }
  // Registered again with another table: only the new names answer.
  RegisterModule(u"order.dll", {{"Mid", &e}});
  EXPECT_EQ(GetProcAddress(h, "Mid"), &e);
  EXPECT_EQ(GetProcAddress(h, "Zeta"), nullptr);
  FreeLibrary(h);
  EXPECT_TRUE(UnregisterModule(u"order.dll"));
}

class GpMatrixTest : public GdiplusTest {};

TEST_F(GpMatrixTest, OrderRotationInversionAndBadArguments) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  // Rotate 90 about (10, 10): translate, rotate, translate back, prepended.
  EXPECT_EQ(GdipTranslateMatrix(m, 10, 10, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipRotateMatrix(m, 90, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipTranslateMatrix(m, -10, -10, MatrixOrderPrepend), Ok);
  // Traced from the last prepended step to the first: (20,10) is moved by -10 to (10,0), rotated
  // 90 degrees to (0,10), then moved by +10 to (10,20).
  GpPointF p{20, 10};
  EXPECT_EQ(GdipTransformMatrixPoints(m, &p, 1), Ok);
  EXPECT_NEAR(p.X, 10, 1e-4);
  EXPECT_NEAR(p.Y, 20, 1e-4);
  // Append applies after: scale then translate vs translate then scale.
  GpMatrix* a = nullptr;
  GdipCreateMatrix(&a);
  GdipScaleMatrix(a, 2, 2, MatrixOrderAppend);
  GdipTranslateMatrix(a, 5, 0, MatrixOrderAppend);
  // (1,1) is scaled by 2 to (2,2), and the appended translation of 5 then gives X = 7.
  GpPointF q{1, 1};
  GdipTransformMatrixPoints(a, &q, 1);
  EXPECT_FLOAT_EQ(q.X, 7);
  GpPointF v{1, 1};
  GdipVectorTransformMatrixPoints(a, &v, 1);
  EXPECT_FLOAT_EQ(v.X, 2) << "vectors ignore the offset";
  REAL e[6];
  // With m11, m12, m21 and m22 all zero, the determinant is zero. The failed inversion leaves the
  // elements as they were, so the offset e[4] is still 1.
  GdipSetMatrixElements(a, 0, 0, 0, 0, 1, 1);
  BOOL inv = TRUE;
  GdipIsMatrixInvertible(a, &inv);
  EXPECT_FALSE(inv);
  EXPECT_EQ(GdipInvertMatrix(a), InvalidParameter);
  EXPECT_EQ(GdipGetMatrixElements(a, e), Ok);
  EXPECT_EQ(e[4], 1);
  // 7 is neither order value, and a point count of zero is refused in the same way.
  EXPECT_EQ(GdipRotateMatrix(a, 1, GpMatrixOrder(7)), InvalidParameter);
  EXPECT_EQ(GdipTransformMatrixPoints(a, &v, 0), InvalidParameter);
  EXPECT_EQ(GdipDeleteMatrix(a), Ok);
  EXPECT_EQ(GdipDeleteMatrix(a), InvalidParameter) << "a stale handle is refused";
  EXPECT_EQ(GdipScaleMatrix(nullptr, 1, 1, MatrixOrderAppend), InvalidParameter);
  GdipDeleteMatrix(m);
  // Three-point form: the unit square onto a parallelogram.
  GpRectF r{0, 0, 10, 10};
  GpPointF plg[3] = {{100, 100}, {120, 100}, {100, 130}};
  GpMatrix* m3 = nullptr;
  ASSERT_EQ(GdipCreateMatrix3(&r, plg, &m3), Ok);
  // The rectangle's top-left goes to plg[0], its top-right to plg[1] and its bottom-left to
  // plg[2]. The far corner (10,10) therefore lands on plg[1] + plg[2] - plg[0] = (120,130).
  GpPointF c{10, 10};
  GdipTransformMatrixPoints(m3, &c, 1);
  EXPECT_FLOAT_EQ(c.X, 120);
  EXPECT_FLOAT_EQ(c.Y, 130);
  GdipDeleteMatrix(m3);
}
