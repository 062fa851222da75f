/*
 * Handles the window's look: the help message, the pointer shown over each control, the optional
 * skin and the custom hand pointer. Every mouse-move handler calls one of two helpers, and both
 * helpers leave a busy pointer alone. ApplySkin finds its style sheet through BesideExecutable. It
 * changes nothing when that file is absent or is not an ordinary file.
 */
#include <string>

#include "app/main_form.h"

namespace korvalen {
namespace {

// Reads in 16 KiB chunks until a read returns zero bytes, so a file of any size comes back whole;
// an empty file gives an empty string.
std::string ReadWholeFile(FileSystem& file_system, const Text& path) {
  const std::unique_ptr<InputFile> input = file_system.OpenInput(path);
  std::string bytes;
  char buffer[16384];
  while (const std::size_t got = input->Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

}  // namespace

void MainForm::PushButton2_Click() {
  ErrorTrap trap(view_, Text(kHelpLocation));
  trap.Step(100, [&] { ShowHelp(); });
}

void MainForm::ShowHelp() {
  view_.ShowMessage(
      u"Some files with complicated structure sometimes could not be converted and will require "
      u"manual processing later. Please email " +
      Text(kSupportAddress) + u" if you have any questions.");
}

// While the view shows its busy pointer the hand is not put up, so moving over a button during a
// long run keeps the busy pointer visible.
void MainForm::ShowHandPointer() {
  if (!view_.BusyCursor()) view_.SetPointer(WindowPointer::kCustom);
}

void MainForm::ShowDefaultPointer() {
  if (!view_.BusyCursor()) view_.SetPointer(WindowPointer::kDefault);
}

void MainForm::PushButton1_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton2_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton4_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton5_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton7_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton8_MouseMove() { ShowHandPointer(); }
void MainForm::PushButton9_MouseMove() { ShowHandPointer(); }
void MainForm::Form1_MouseMove() { ShowDefaultPointer(); }
void MainForm::Frame1_MouseMove() { ShowDefaultPointer(); }
void MainForm::Frame2_MouseMove() { ShowDefaultPointer(); }
void MainForm::Frame3_MouseMove() { ShowDefaultPointer(); }
void MainForm::Frame4_MouseMove() { ShowDefaultPointer(); }
void MainForm::Frame5_MouseMove() { ShowDefaultPointer(); }
void MainForm::Text1_MouseMove() { ShowDefaultPointer(); }
void MainForm::Text2_MouseMove() { ShowDefaultPointer(); }
void MainForm::Text3_MouseMove() { ShowDefaultPointer(); }
void MainForm::Check1_MouseMove() { ShowDefaultPointer(); }

void MainForm::ApplySkin() {
  const Text skin = BesideExecutable(kSkinFile);
  // Only an ordinary file counts: hidden, system and folders are passed over, like a missing one.
  int attributes = 0;
  // A failing attribute lookup is how a missing skin shows up here; it leaves the look unchanged
  // instead of raising to the caller.
  try {
    attributes = services_.file_system.Attributes(skin);
  } catch (const RuntimeError&) {
    return;
  }
  if (attributes & (kAttrHidden | kAttrSystem | kAttrDirectory)) return;

  // Each of these surfaces gets the button-face colour before the style sheet is read and applied.
  for (const Surface surface :
       {Surface::kForm1, Surface::kOption1, Surface::kOption2, Surface::kCheck1, Surface::kFrame1,
        Surface::kFrame2, Surface::kFrame3, Surface::kFrame4, Surface::kFrame5}) {
    view_.SetBackgroundColour(surface, kButtonFaceColour);
  }
  // Our skin format is a Qt style sheet in UTF-8.
  view_.ApplyStyleSheet(TextFromUtf8Lossy(ReadWholeFile(services_.file_system, skin)));
}

void MainForm::LoadHandCursor() { view_.LoadCustomPointer(BesideExecutable(kHandCursorFile)); }

}  // namespace korvalen
