# generate.sh: generated C sources for the benchmarks (sourced by bench/growth and
# bench/profile): a project of modules that call each other and the C library, a file of many
# small functions, and a function making many distinct calls.

# generate_project DIR FILES: FILES modules of 7 functions; each calls two functions of the next
# module, one of its own and three library functions.
generate_project() {
  mkdir -p "$1"
  awk -v dir="$1" -v files="$2" 'BEGIN {
    for (m = 0; m < files; m++) {
      out = sprintf("%s/m%04d.c", dir, m)
      printf "/* m%04d.c: generated module %d of %d */\n#include <stdio.h>\n\n", m, m, files > out
      for (k = 0; k < 7; k++) {
        n = (m + 1) % files
        printf "static int local%d_%d;\n\nint f%d_%d(int x)\n{\n", m, k, m, k > out
        printf "    int y = f%d_%d(x) + f%d_%d(x - 1);\n", n, k, n, (k + 1) % 7 > out
        printf "    if (y > 0)\n        y += f%d_%d(y);\n", m, (k + 1) % 7 > out
        printf "    printf(\"%%d\\n\", y);\n    memset(&local%d_%d, 0, sizeof y);\n", m, k > out
        printf "    return strlen(\"m%04d\") + y;\n}\n\n", m > out
      }
      if (m == 0) printf "int main(void)\n{\n    return f0_0(1);\n}\n" > out
      close(out)
    }
  }'
}

# generate_functions FILE N: main and N small functions.
generate_functions() {
  awk -v n="$2" 'BEGIN {
    printf "int main(void)\n{\n    return f0();\n}\n"
    for (k = 0; k < n; k++) printf "int f%d(void)\n{\n    return %d;\n}\n", k, k
  }' > "$1"
}

# generate_calls FILE N: main calling N distinct functions.
generate_calls() {
  awk -v n="$2" 'BEGIN {
    printf "int main(void)\n{\n"
    for (k = 0; k < n; k++) printf "    g%d();\n", k
    printf "    return 0;\n}\n"
  }' > "$1"
}
