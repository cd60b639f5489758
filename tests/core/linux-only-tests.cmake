# The core's test files that run on Linux only: "name|why". Each is registered
# with CTest in the Windows build as a skipped test that prints its reason.
set(VANTOR_LINUX_ONLY_TESTS
  "crash_recovery_test|kills a child process at each disk step by interposing the C library's calls (dlsym, fork, waitpid)"
  "hostile_input_test|its fixtures mount a small file system (SmallDisk) and make named pipes, links and unreadable files with POSIX calls"
  "huge_input_test|limits the process's memory and file size with setrlimit"
  "text_replace_test|its fixtures mount a small file system (SmallDisk) and set POSIX owners, modes and links"
  "undo_test|limits the process with setrlimit and builds link and permission fixtures with POSIX calls"
)
