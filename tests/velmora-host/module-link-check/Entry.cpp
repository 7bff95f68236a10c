// Returns zero and refers to nothing else in the program.
int ModuleLinkCheckEntry()
{
    return 0;
}
