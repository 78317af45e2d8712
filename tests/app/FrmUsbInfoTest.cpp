// The USB information dialog's layout, at 96 pixels per inch and on a
// screen of 144.
#include <gtest/gtest.h>

#include "app/FrmBLSinfo.h"
#include "app/FrmUsbInfo.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Monitors.h"
#include "tests/app/DialogsFixture.h"

using namespace app_test;

TEST_F(DialogsTest, UsbInfoLayout) {
  auto f = Make<TfrmUsbInfo>();
  EXPECT_EQ(f->Caption(), u"RYX-VORira info");
  EXPECT_EQ(f->BorderStyle(), bsSingle);
  EXPECT_EQ(f->ClientWidth(), 221);
  EXPECT_EQ(f->ClientHeight(), 115);
  EXPECT_TRUE(f->Scaled());
  const TAlignment R = taRightJustify, L = taLeftJustify;
  CheckLabels({
      {f->Label1, {37, 8, 58, 13}, u"Firmware:", 16744448, u"Verdana", -11, false, R},
      {f->lbVer, {104, 6, 0, 0}, u"ver. x.x.x.x", clRed, u"Verdana", -13, true, L},
      {f->Label2, {63, 40, 32, 13}, u"Date:", clGray, u"Tahoma", -11, false, R},
      {f->lbDate, {104, 39, 0, 0}, u"xxxx-xx-xx", 6052956, u"Verdana", -12, false, L},
      {f->Label5, {62, 61, 33, 13}, u"Time:", clGray, u"Tahoma", -11, false, R},
      {f->lbTime, {104, 60, 0, 0}, u"xx:xx:xx", 6052956, u"Verdana", -12, false, L},
      {f->Label3, {58, 87, 85, 13}, u"Connection OK", clGray, u"Tahoma", -11, false, R},
  });
  // Sized to its 64 x 64 picture.
  EXPECT_EQ(f->Image1->BoundsRect(), (TRect{1, 26, 65, 90}));
  EXPECT_EQ(f->Image2->BoundsRect(), (TRect{158, 84, 174, 100}));
}


// Designed at 96 pixels per inch and scaled with the screen: on a screen of
// 144 the dialog and what it holds are half as large again; the bootloader
// dialog, which is not scaled, keeps its pixels.
TEST_F(DialogsTest, UsbInfoGrowsWithTheScreensResolution) {
  const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, 144, true}});
  auto f = Make<TfrmUsbInfo>();
  EXPECT_EQ(f->PixelsPerInch(), 144);
  EXPECT_EQ(f->ClientWidth(), 332);  // 221 x 1.5, rounded up
  EXPECT_EQ(f->ClientHeight(), 173);
  EXPECT_EQ(f->Label1->BoundsRect(), (TRect{56, 12, 143, 32}));
  EXPECT_EQ(f->Label1->Font()->Height(), -17);
  EXPECT_EQ(f->lbVer->Left(), 156);
  EXPECT_EQ(f->lbVer->Font()->Height(), -20);
  EXPECT_EQ(f->Label3->BoundsRect(), (TRect{87, 131, 215, 150}));
  EXPECT_EQ(f->Image2->Left(), 237);
  EXPECT_EQ(f->Image2->Top(), 126);

  auto b = Make<TfrmBLSinfo>();
  EXPECT_FALSE(b->Scaled());
  EXPECT_EQ(b->ClientWidth(), 226);
  EXPECT_EQ(b->ClientHeight(), 115);
}
