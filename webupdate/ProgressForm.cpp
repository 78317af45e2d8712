#include "webupdate/ProgressForm.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/FileNames.h"
#include "webupdate/StatusTexts.h"

TProgressForm::TProgressForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"ProgressForm");
  // Sized at 96 pixels per inch: AfterConstruction scales the window, its
  // font and its controls to its monitor, and a DPI change moves them again.
  SetPixelsPerInch(96);
  // The border first: the size is the window's with its dialog frame.
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetWidth(300);
  SetHeight(110);
  SetCaption(WebUpdateStatusText(wsDownloadingCaption));
  SetPosition(poScreenCenter);
  FileLabel = new TLabel(this);
  FileLabel->SetName(u"FileLabel");
  FileLabel->SetParent(this);
  FileLabel->SetLeft(10);
  FileLabel->SetTop(10);
  ProgressBar = new TProgressBar(this);
  ProgressBar->SetName(u"ProgressBar");
  ProgressBar->SetParent(this);
  ProgressBar->SetBounds(10, 40, ClientWidth() - 20, ProgressBar->Height());
  ProgressBar->SetAnchors({akLeft, akTop, akRight});
  AfterConstruction();
}

void TProgressForm::ShowProgress(const String& FileName, Int64 Pos, Int64 Size) {
  FileLabel->SetCaption(WebUpdateStatusMessage(wsDownloading, ExtractFileName(FileName)));
  const Int64 whole = Size > 0 ? std::max(Size, Pos) : std::max<Int64>(Pos, 1);
  // The bar's range is 32-bit: large files are shown in larger steps.
  const Int64 step = whole / INT_MAX + 1;
  ProgressBar->SetMax(Integer(whole / step));
  ProgressBar->SetPosition(Integer(std::clamp<Int64>(Pos, 0, whole) / step));
}
