t(){
#if
}v(){
#else
t