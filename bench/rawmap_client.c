/* The least a client can do to read the whole table: open the device, raw termios,
 * "RawMap n" CR LF, poll, read up to the ".", for n = 1, 2, ... until the answer's route
 * has output unit 0 (or no answer comes within 2 s). Prints the entries read and the
 * seconds spent, the device already open. The baseline of the program's table read. */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static double now_seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* Reads one answer up to and including its "." into buffer; returns its length, or -1
 * when nothing ends it within the time-out. */
static int read_answer(int fd, char *buffer, int size)
{
    int used = 0;
    const double deadline = now_seconds() + 2.0;
    for (;;) {
        const int left_ms = (int)((deadline - now_seconds()) * 1000.0);
        if (left_ms <= 0) {
            return -1;
        }
        struct pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, left_ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP))) {
            return -1;
        }
        const ssize_t got = read(fd, buffer + used, (size_t)(size - 1 - used));
        if (got <= 0) {
            return -1;
        }
        used += (int)got;
        buffer[used] = '\0';
        if (memchr(buffer, '.', (size_t)used) || used >= size - 1) {
            return used;
        }
    }
}

/* The output unit of the route on the answer line: the first number after the "[" that
 * follows the first LF; 0 when there is none. */
static int answer_output_unit(const char *answer)
{
    const char *line = strchr(answer, '\n');
    const char *open = line ? strchr(line, '[') : NULL;
    return open ? atoi(open + 1) : 0;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DEVICE\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    struct termios tio;
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetspeed(&tio, B9600);
        tcsetattr(fd, TCSANOW, &tio);
    }
    tcflush(fd, TCIOFLUSH);

    char answer[512];
    char command[32];
    int entries = 0;
    const double start = now_seconds();
    for (int n = 1; n <= 9999; ++n) {
        const int length = snprintf(command, sizeof command, "RawMap %d\r\n", n);
        if (write(fd, command, (size_t)length) != length || read_answer(fd, answer, sizeof answer) < 0 ||
            answer_output_unit(answer) == 0) {
            break;
        }
        ++entries;
    }
    const double seconds = now_seconds() - start;
    close(fd);
    printf("entries %d seconds %.6f\n", entries, seconds);
    return 0;
}
