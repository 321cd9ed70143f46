t(
#if
){y
#else
){