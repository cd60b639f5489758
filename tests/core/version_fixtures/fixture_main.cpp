// A program that does nothing; the build embeds a version block into it so the
// tests can read one from a real executable.
int main()
{
    return 0;
}
