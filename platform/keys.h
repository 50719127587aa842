// Virtual-key numbers: the key codes the key-binding tables and the key-state queries use.
// Letters and digits are their upper-case character codes ('A' .. 'Z', '0' .. '9').
#pragma once

// Numbers keys and mouse buttons in one range below 256, so that a number can index the key-state
// table directly; 0 is left free to mean no key. Digits, letters and function keys form unbroken
// runs of which only some members are named, and the helpers below reach the rest by adding to the
// first. Shift, Ctrl and Alt each have a sideless number and two sided ones.
enum VirtualKey : int {
  vkLeftButton = 0x01,
  vkRightButton = 0x02,
  vkMiddleButton = 0x04,
  vkBackspace = 0x08,
  vkTab = 0x09,
  vkReturn = 0x0D,
  vkShift = 0x10,
  vkControl = 0x11,
  vkAlt = 0x12,
  vkPause = 0x13,
  vkCapsLock = 0x14,
  vkEscape = 0x1B,
  vkSpace = 0x20,
  vkPageUp = 0x21,
  vkPageDown = 0x22,
  vkEnd = 0x23,
  vkHome = 0x24,
  vkLeft = 0x25,
  vkUp = 0x26,
  vkRight = 0x27,
  vkDown = 0x28,
  vkPrintScreen = 0x2C,
  vkInsert = 0x2D,
  vkDelete = 0x2E,
  vk0 = 0x30,
  vk9 = 0x39,
  vkA = 0x41,
  vkZ = 0x5A,
  vkLeftSystem = 0x5B,
  vkRightSystem = 0x5C,
  vkApplication = 0x5D,
  vkNumpad0 = 0x60,
  vkNumpad9 = 0x69,
  vkMultiply = 0x6A,
  vkAdd = 0x6B,
  vkSubtract = 0x6D,
  vkDecimal = 0x6E,
  vkDivide = 0x6F,
  vkF1 = 0x70,
  vkF10 = 0x79,
  vkF12 = 0x7B,
  vkF24 = 0x87,
  vkNumLock = 0x90,
  vkScrollLock = 0x91,
  vkLeftShift = 0xA0,
  vkRightShift = 0xA1,
  vkLeftControl = 0xA2,
  vkRightControl = 0xA3,
  vkLeftAlt = 0xA4,
  vkRightAlt = 0xA5,
  vkSemicolon = 0xBA,  // ;:
  vkPlus = 0xBB,       // =+
  vkComma = 0xBC,
  vkMinus = 0xBD,
  vkPeriod = 0xBE,
  vkSlash = 0xBF,         // /?
  vkGrave = 0xC0,         // `~
  vkLeftBracket = 0xDB,   // [{
  vkBackslash = 0xDC,     // \|
  vkRightBracket = 0xDD,  // ]}
  vkQuote = 0xDE,         // '"
};

// Expects 'A' to 'Z' and does not check: 'C' gives 0x41 + 2 = 0x43.
inline int vkLetter(char upperCase) {
  return vkA + (upperCase - 'A');
}
inline int vkDigit(int digit) {
  return vk0 + digit;
}
// Counts from 1, so 10 gives 0x70 + 9 = 0x79, vkF10.
inline int vkFunction(int number) {
  return vkF1 + (number - 1);
}
