#pragma once

// The editing commands that keys reach through the key maps: caret moves, selection extension,
// delete, clear and paste. Each acts on the newest live text cell, whichever window owns it; with no
// text cell live, the four plain caret commands step the animation shown in an open panel, so the
// same keys scrub the timeline.

class CaretWindow;
class Anim;

// Searching the live callbacks from the newest, the first text cell; none when no cell is live.
CaretWindow* newestCaretWindow();
// The animation of the topmost open control panel that shows one; none without.
Anim* activeAnim();

void caretRight();
void caretLeft();
void caretHome();
void caretEnd();
void deleteAtCaretCommand();
void extendSelectionRight();
void extendSelectionLeft();
void extendSelectionHome();
void extendSelectionEnd();
void clearTextCell();
// Pastes into the scene tree's cell, or into the focus window's cell when it is a control panel.
void pasteIntoSceneTreeCell();
void pasteIntoPanelCell();
// Pastes into the focus window's live text cell (the chat window's line); nothing when it has none.
void pasteClipboardText();
// Puts the selected part's pivot point, in world space, on the clipboard as "x y z".
void copyPivotPointToClipboard();
