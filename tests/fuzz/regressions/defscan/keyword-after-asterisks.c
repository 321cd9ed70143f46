/* Two functions whose names are keywords, each right after an asterisk. */
static char *sizeof(const char *s)
{
}
int *while(void)
{
}
