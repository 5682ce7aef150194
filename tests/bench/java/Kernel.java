/**
 * One benchmark kernel: run(size) does the timed work and answers a check value that the C twin
 * of the kernel must reproduce exactly.
 */
interface Kernel {
    int run(int size);
}
