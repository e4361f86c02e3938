/* The least that a run of a solver program asks of the operating system, as
 * the floor for timing whole runs: it reads its standard input to the end, 256
 * bytes at a time as the console reader does, and writes a given number of
 * bytes to standard output in a given number of writes, and calls nothing else
 * but the process exit.
 *
 * It is written in C so that nothing but the C library's start-up runs before
 * main. The benchmark builds it twice: linked statically, it is the floor of a
 * run without the dynamic loader; linked dynamically against the C library
 * alone, with the Debian package's hardening, it is what a program that needs
 * nothing but the C library pays for the loader.
 *
 *     minimal_program BYTES WRITES
 */
#include <stdbool.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

/* The 256-byte chunk that the console reader fills from standard input. */
enum { input_chunk_size = 256 };

/* A decimal count of at most 9 digits, nothing else; false for anything else. */
static bool parse_count(const char* text, size_t* count) {
    const int most_digits = 9;
    int digits = 0;
    *count = 0;
    for (; *text != '\0'; ++text, ++digits) {
        if (*text < '0' || *text > '9' || digits == most_digits) {
            return false;
        }
        *count = *count * 10 + (size_t)(*text - '0');
    }
    return digits > 0;
}

static void read_all_input(void) {
    char chunk[input_chunk_size];
    while (read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
    }
}

/* Writes `size` bytes from `blanks`, `part_size` at most at a time. */
static bool write_blanks(const char* blanks, size_t part_size, size_t size) {
    while (size > 0) {
        const size_t part = size < part_size ? size : part_size;
        const ssize_t written = write(STDOUT_FILENO, blanks, part);
        if (written <= 0) {
            return false;
        }
        size -= (size_t)written;
    }
    return true;
}

/* `byte_count` blanks in `write_count` writes of as equal sizes as may be.
 * Every write of a session fits the block (a record of up to 256 bytes is one
 * write); a larger one takes several. */
static bool write_all_blanks(size_t byte_count, size_t write_count) {
    char blanks[4096];
    memset(blanks, ' ', sizeof blanks);
    for (size_t write_index = 0; write_index < write_count; ++write_index) {
        const size_t size =
            byte_count / write_count + (write_index < byte_count % write_count ? 1 : 0);
        if (!write_blanks(blanks, sizeof blanks, size)) {
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    size_t byte_count = 0;
    size_t write_count = 0;
    if (argc != 3 || !parse_count(argv[1], &byte_count) || !parse_count(argv[2], &write_count) ||
        write_count == 0) {
        return 2;
    }
    read_all_input();
    return write_all_blanks(byte_count, write_count) ? 0 : 1;
}
