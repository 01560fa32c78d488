// The program log's one entry point.
//
// Every class of the user interface, the control manager and the local data
// layer reports through WriteLog. Logging is off unless "msg.ini" lay in the
// program folder at start with a LOG_LEVEL above the caller's level; the
// decision is made once, before main runs.
#pragma once

// Formats the message with printf rules and appends one line to the program
// log when the log is switched on and level is below LOG_LEVEL. Messages longer
// than 63 999 bytes are cut (never at the middle of a UTF-8 character). Safe
// from any thread; pass user text as UTF-8 through "%s", never as the format.
void WriteLog(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Whether WriteLog at level writes anything: a loop over a whole book asks
// first, so that it does not format 50,000 names for a log that is off.
bool WriteLogWrites(int level);

// What a log or trace line shows for a secret (a download key, a token, a
// password): never the value. Empty for an empty one, so the line still
// tells that none was there.
constexpr const char *kLogMasked = "********";
template <typename Text> const char *logMasked(const Text &secret)
{
    return secret.isEmpty() ? "" : kLogMasked;
}
