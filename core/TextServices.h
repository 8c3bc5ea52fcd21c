// Small text and file services shared by the compiler, the directives and the
// macro language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// Deletes every single quote; a count other than 0 or 2 gives error 343.
void StripQuotes(std::string& text);
// Leading blanks off, cut to maxLen, trailing blanks off, cut to maxLen.
void TrimToLength(std::string& text, size_t maxLen);
void RemoveBlanks(std::string& text);
std::string IntToShortStr(int64_t n, size_t maxLen);
// Splits off the first word: it ends at a tab, line feed, blank, "=" or the
// argument separator outside brackets and quotes.
void SplitFirstWord(std::string& line, std::string& word);

// The folders searched for bare file names, without repeats.
extern std::vector<std::string> SearchFolders;
void AddSearchFolder(const std::string& folder);
// Looks a file up: "CLIPBOARD" always exists; a name with a folder part is tested
// as written; a bare name in the working folder, then in each search folder,
// which is left current where the search stopped.
bool FileExistsOnPath(const std::string& name);
// Modification time as days since 30 December 1899 (local time); 0 when absent.
Extended GetFileDate(const std::string& path);
bool PutClipboardText(const std::string& text);
// The lines of a text file's bytes, ended by CR LF, CR or LF; each keeps at most
// `capacity` characters. A last line without an end counts; an empty file has none.
std::vector<std::string> SplitTextLines(const std::string& bytes,
                                        size_t capacity = std::string::npos);

}  // namespace ombrel
