#pragma once
// The program log: category "Velmora" of log4cpp at INFO. Without a file appender
// (logging off) the lines go nowhere.

// printf-style, checked by the compiler.
void AppLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
