// Shift-JIS (code page 932) helpers for the fields of the month book: finding the end of a field
// in a file line, and turning full-width text into half-width text so that an amount typed with
// full-width digits can be read as a number. Both work on zero-terminated byte strings and
// allocate nothing.
#pragma once

// What the fields' edits say when they refuse a typed character that a month
// file, in Shift-JIS, could not hold.
constexpr const char UNSAVABLE_CHAR_NOTICE[] = "Shift-JISで保存できない文字は入力できません";

class CString;

// Index of the first unescaped `separator` that starts a character within the first `limit`
// bytes of `text`, or -1. The second byte of a two-byte character never matches and never
// escapes; a backslash passes over a following backslash or separator. Only reads, and stops at
// the terminating zero byte.
int FindSeparator(const char* text, int limit, char separator);

// Converts full-width spaces, symbols, digits, letters and kana to their half-width forms, in
// place, and returns the length of the result. The result is never longer than the input.
int ToHalfWidth(char* text);

// The same on a string object; its length is set to that of the converted text, which is returned.
int ToHalfWidth(CString& text);
