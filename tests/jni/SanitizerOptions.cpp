// The sanitizers' settings for this program alone: the JVM takes SIGSEGV (and SIGBUS,
// SIGFPE) for its own purposes (null checks, safepoints, stack banging), so
// AddressSanitizer leaves those signals to it; the JVM lives to the end of the process, so
// what it holds then is not a leak of ours (leaks in our code are still reported).
extern "C" {

#if defined(__SANITIZE_ADDRESS__)
const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1";
}

const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\n"
           "leak:libnet.so\n";
}
#endif

}  // extern "C"
