#include <cstdio>
int main() { std::puts("ruler"); return 0; }
