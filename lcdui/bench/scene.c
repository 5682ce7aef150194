/* The C twin of the GameCanvas scene bench (lcdui/bench/scene): the same pixel work on a 240x320
 * RGB565 frame, written plainly in C as a game on the bare display would: fill, a scrolling grid
 * of 16x16 tiles (row copies), 50 sprites of 16x16 with the eight transforms and an alpha plane,
 * two lines of 1-bit glyphs, and the frame copied to the screen. Built with gcc -O2 for the
 * target and run under qemu-arm by lcdui/bench/run-scene; prints the frames' time like the
 * MIDlet does. Usage: scene FRAMES */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { W = 240, H = 320, TILE = 16, COLS = 16, ROWS = 21, SPRITES = 50 };

static uint16_t frame_buf[W * H], screen[W * H];
static uint16_t tile_set[64 * 64];
static uint16_t sheet[16 * 32];
static uint8_t sheet_alpha[16 * 32];
static uint8_t cells[ROWS][COLS];
static uint8_t glyphs[128][16]; /* 8 wide, 16 high, one byte a row */

static uint16_t rgb565(uint32_t rgb) {
  return (uint16_t)(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

static uint16_t blend(uint16_t dest, uint16_t src, uint32_t alpha) {
  uint32_t d = (dest * 0x10001u) & 0x07E0F81F, s = (src * 0x10001u) & 0x07E0F81F;
  uint32_t r = (d + (uint32_t)((int32_t)((s - d) * (alpha >> 3)) >> 5)) & 0x07E0F81F;
  return (uint16_t)(r | (r >> 16));
}

static void fill(uint16_t colour) {
  uint32_t twice = colour * 0x10001u;
  uint32_t* words = (uint32_t*)frame_buf;
  for (int i = 0; i < W * H / 2; i++) words[i] = twice;
}

static void draw_tiles(int ox, int oy) {
  for (int row = 0; row < ROWS; row++) {
    int y = oy + row * TILE;
    int top = y < 0 ? -y : 0, bottom = y + TILE > H ? H - y : TILE;
    if (top >= bottom) continue;
    for (int col = 0; col < COLS; col++) {
      int x = ox + col * TILE;
      int left = x < 0 ? -x : 0, right = x + TILE > W ? W - x : TILE;
      if (left >= right) continue;
      int t = cells[row][col] - 1;
      const uint16_t* from = tile_set + ((t >> 2) * TILE + top) * 64 + (t & 3) * TILE + left;
      uint16_t* to = frame_buf + (y + top) * W + x + left;
      for (int j = top; j < bottom; j++, from += 64, to += W) memcpy(to, from, (size_t)(right - left) * 2);
    }
  }
}

/* Source position and steps of the eight transforms over a 16x16 frame at column u0 of the sheet. */
static void draw_sprite(int frame, int transform, int x, int y) {
  static const int walk[8][6] = {{0, 0, 1, 0, 0, 1},   {0, 15, 1, 0, 0, -1}, {15, 0, -1, 0, 0, 1},
                                 {15, 15, -1, 0, 0, -1}, {0, 0, 0, 1, 1, 0},   {0, 15, 0, -1, 1, 0},
                                 {15, 0, 0, 1, -1, 0},  {15, 15, 0, -1, -1, 0}};
  const int* k = walk[transform];
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + 16 > W ? W : x + 16, y1 = y + 16 > H ? H : y + 16;
  if (x0 >= x1 || y0 >= y1) return;
  int i0 = x0 - x, j0 = y0 - y;
  int u = frame * 16 + k[0] + k[2] * i0 + k[4] * j0, v = k[1] + k[3] * i0 + k[5] * j0;
  int step_i = k[2] + k[3] * 32, step_j = k[4] + k[5] * 32;
  int start = v * 32 + u;
  for (int row = y0; row < y1; row++, start += step_j) {
    uint16_t* to = frame_buf + row * W + x0;
    int at = start;
    for (int i = 0; i < x1 - x0; i++, at += step_i) {
      uint32_t a = sheet_alpha[at];
      if (a == 0) continue;
      to[i] = a == 255 ? sheet[at] : blend(to[i], sheet[at], a);
    }
  }
}

static void draw_text(const char* s, int x, int y, uint16_t colour) {
  for (; *s; s++, x += 8) {
    const uint8_t* g = glyphs[(unsigned char)*s & 127];
    for (int j = 0; j < 16; j++) {
      uint16_t* to = frame_buf + (y + j) * W + x;
      for (int i = 0; i < 8; i++) {
        if (g[j] & (0x80 >> i)) to[i] = colour;
      }
    }
  }
}

static void set_up(void) {
  for (int i = 0; i < 16; i++) {
    uint16_t c = rgb565(0x204060 + i * 0x0B0907), line = rgb565(0xF0F0F0);
    for (int y = 0; y < 16; y++) {
      for (int x = 0; x < 16; x++) tile_set[((i >> 2) * 16 + y) * 64 + (i & 3) * 16 + x] = x == y ? line : c;
    }
  }
  for (int row = 0; row < ROWS; row++) {
    for (int col = 0; col < COLS; col++) cells[row][col] = (uint8_t)(1 + (row * 5 + col * 3) % 16);
  }
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 32; x++) {
      int dx = (x & 15) * 2 - 15, dy = y * 2 - 15, d = dx * dx + dy * dy;
      sheet_alpha[y * 32 + x] = (uint8_t)(d < 120 ? 255 : d < 225 ? (225 - d) * 2 : 0);
      sheet[y * 32 + x] = rgb565(x < 16 ? 0xE0A020 + (y << 3) : 0x20A0E0 + (x << 10));
    }
  }
  for (int c = 0; c < 128; c++) {
    for (int j = 2; j < 14; j++) glyphs[c][j] = (uint8_t)((c * (j + 7) * 0x9E) >> 3) & 0x7E;
  }
}

static void paint_frame(int frame) {
  fill(rgb565(0x102030));
  draw_tiles(-(frame % 16), -(frame * 3 % 16));
  for (int i = 0; i < SPRITES; i++) draw_sprite(i & 1, i & 7, (i * 37 + frame * 3) % 250 - 8, (i * 53 + frame * 2) % 330 - 8);
  draw_text("Score 0012345", 4, 2, 0xFFFF);
  draw_text("Level 3  Lives 2", 4, 302, 0xFFFF);
  memcpy(screen, frame_buf, sizeof screen);
}

int main(int argc, char** argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 300;
  set_up();
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  for (int f = 0; f < frames; f++) paint_frame(f);
  clock_gettime(CLOCK_MONOTONIC, &b);
  long ms = (b.tv_sec - a.tv_sec) * 1000L + (b.tv_nsec - a.tv_nsec) / 1000000L;
  uint32_t sum = 0;
  for (int i = 0; i < W * H; i++) sum = sum * 31 + screen[i];
  printf("scene frames %d ms %ld check %d\n", frames, ms < 1 ? 1 : ms, (int)sum);
  return 0;
}
