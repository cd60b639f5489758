#pragma once
// Small helpers shared by the fuzz targets: a scratch folder for the files the
// targets write, whole-file reads and writes, and a check that stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::fuzz {

// A fresh folder under $TMPDIR (or /tmp), made once per process and removed with
// its contents when the process ends. Fuzz targets keep their files in it.
const std::string& ScratchFolder();

// Makes the scratch folder the current folder, for operations that take bare names.
void EnterScratchFolder();

void WriteWholeFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);
// The names in a folder, without "." and "..".
std::vector<std::string> FolderNames(const std::string& folder);

// Prints what went wrong and aborts, which libFuzzer reports as a finding with the input.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

inline void Check(bool condition, const char* what, std::string_view detail = {})
{
    if (!condition)
        Fail(what, detail);
}

// Shows bytes readably in a failure report: printable ASCII as is, others as \xNN.
std::string Escape(std::string_view bytes);

}  // namespace vantor::fuzz
