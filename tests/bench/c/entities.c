/* A game's frame over its entities (twin of Entities.java): 48 objects of three kinds with a
 * table of function pointers for update(), called through the table like a compiled virtual
 * call; the overlap test a plain function the compiler may inline. */
#include <stdint.h>
#include <stdlib.h>

#include "bench.h"

enum { COUNT = 48, WIDTH = 176, HEIGHT = 208 };

typedef struct Entity Entity;
typedef struct {
  void (*update)(Entity*);
} EntityTable;
struct Entity {
  const EntityTable* table;
  int32_t x, y, w, h, vx, vy, hits;
};

static void ship_update(Entity* e) {
  e->x += e->vx;
  if (e->x < 0 || e->x + e->w > WIDTH) {
    e->vx = -e->vx;
    e->x += e->vx;
  }
  e->y += e->vy;
  if (e->y < 0 || e->y + e->h > HEIGHT) {
    e->vy = -e->vy;
    e->y += e->vy;
  }
}

static void rock_update(Entity* e) {
  e->x += e->vx;
  if (e->x < 0) {
    e->x += WIDTH;
  } else if (e->x >= WIDTH) {
    e->x -= WIDTH;
  }
  e->y += e->vy;
  if (e->y < 0) {
    e->y += HEIGHT;
  } else if (e->y >= HEIGHT) {
    e->y -= HEIGHT;
  }
}

static void spark_update(Entity* e) {
  e->x += e->vx;
  if (e->x >= WIDTH) {
    e->x -= WIDTH;
  } else if (e->x < 0) {
    e->x += WIDTH;
  }
  e->vy++;
  e->y += e->vy;
  if (e->y + e->h > HEIGHT) {
    e->y = HEIGHT - e->h;
    e->vy = -e->vy + 1;
  }
}

static const EntityTable kShip = {ship_update}, kRock = {rock_update}, kSpark = {spark_update};

static int overlaps(const Entity* a, const Entity* o) {
  return a->x < o->x + o->w && o->x < a->x + a->w && a->y < o->y + o->h && o->y < a->y + a->h;
}

/* One frame: every entity moves, then every pair is tested; answers the collisions. */
static int32_t tick(Entity** es) {
  for (int i = 0; i < COUNT; i++) {
    es[i]->table->update(es[i]);
  }
  int32_t collisions = 0;
  for (int i = 0; i < COUNT; i++) {
    Entity* a = es[i];
    for (int j = i + 1; j < COUNT; j++) {
      Entity* b = es[j];
      if (overlaps(a, b)) {
        a->hits++;
        b->hits++;
        collisions++;
      }
    }
  }
  return collisions;
}

static int run(int size) {
  /* Each entity its own allocation, reached through an array of pointers, as Java's objects. */
  Entity* entities[COUNT];
  uint32_t seed = 12345;
  for (int i = 0; i < COUNT; i++) {
    seed = seed * 1103515245u + 12345u;
    int32_t x = (int32_t)((seed >> 8) % (WIDTH - 16));
    seed = seed * 1103515245u + 12345u;
    int32_t y = (int32_t)((seed >> 8) % (HEIGHT - 16));
    Entity* e = malloc(sizeof *e);
    e->table = i % 3 == 0 ? &kShip : i % 3 == 1 ? &kRock : &kSpark;
    e->x = x;
    e->y = y;
    e->w = i % 3 == 0 ? 12 : i % 3 == 1 ? 8 : 3;
    e->h = i % 3 == 0 ? 10 : i % 3 == 1 ? 8 : 3;
    e->vx = (int32_t)((seed >> 4) & 7) - 3;
    e->vy = (int32_t)((seed >> 12) & 7) - 3;
    e->hits = 0;
    entities[i] = e;
  }
  /* Reached through a pointer the compiler cannot see through, like a Java object's array field. */
  Entity** volatile array = entities;
  int32_t collisions = 0;
  for (int frame = 0; frame < size; frame++) {
    collisions += tick(array);
  }
  uint32_t check = (uint32_t)collisions;
  for (int i = 0; i < COUNT; i++) {
    const Entity* e = entities[i];
    check = check * 31u + (uint32_t)e->x + (uint32_t)e->y * 7u + (uint32_t)e->hits * 13u;
  }
  for (int i = 0; i < COUNT; i++) {
    free(entities[i]);
  }
  return (int32_t)check;
}

int main(int argc, char** argv) { return bench_main(argc, argv, 20000, run); }
