# The core's test files that run on Linux only: "name|why". Each is registered
# with CTest in the Windows build as a skipped test that prints its reason.
set(VANTOR_LINUX_ONLY_TESTS
  "crash_recovery_test|kills a child process at each disk step by interposing the C library's calls (dlsym, fork, waitpid)"
)
