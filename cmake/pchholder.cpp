// The one unit of a precompiled-header holder: the header is what it is built for.
int main()
{
    return 0;
}
