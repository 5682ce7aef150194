/** A game's frame over its entities: 48 objects of three classes in an array, each moved by a
 *  virtual update() on its int fields, then every pair tested for overlap on x, y, w and h with a
 *  method no class overrides, as a MIDlet's sprites and their collisions are. */
final class Entities implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Entities(), args, 20000);
    }

    static final int COUNT = 48;
    static final int WIDTH = 176;
    static final int HEIGHT = 208;

    abstract static class Entity {
        int x;
        int y;
        int w;
        int h;
        int vx;
        int vy;
        int hits;

        Entity(int x, int y, int w, int h, int vx, int vy) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.h = h;
            this.vx = vx;
            this.vy = vy;
        }

        abstract void update();

        boolean overlaps(Entity o) {
            return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
        }
    }

    /** Bounces off the screen's edges. */
    static final class Ship extends Entity {
        Ship(int x, int y, int vx, int vy) {
            super(x, y, 12, 10, vx, vy);
        }

        void update() {
            x += vx;
            if (x < 0 || x + w > WIDTH) {
                vx = -vx;
                x += vx;
            }
            y += vy;
            if (y < 0 || y + h > HEIGHT) {
                vy = -vy;
                y += vy;
            }
        }
    }

    /** Leaves one edge of the screen and comes back at the other. */
    static final class Rock extends Entity {
        Rock(int x, int y, int vx, int vy) {
            super(x, y, 8, 8, vx, vy);
        }

        void update() {
            x += vx;
            if (x < 0) {
                x += WIDTH;
            } else if (x >= WIDTH) {
                x -= WIDTH;
            }
            y += vy;
            if (y < 0) {
                y += HEIGHT;
            } else if (y >= HEIGHT) {
                y -= HEIGHT;
            }
        }
    }

    /** Falls under gravity and bounces on the floor; drifts across, wrapping. */
    static final class Spark extends Entity {
        Spark(int x, int y, int vx, int vy) {
            super(x, y, 3, 3, vx, vy);
        }

        void update() {
            x += vx;
            if (x >= WIDTH) {
                x -= WIDTH;
            } else if (x < 0) {
                x += WIDTH;
            }
            vy++;
            y += vy;
            if (y + h > HEIGHT) {
                y = HEIGHT - h;
                vy = -vy + 1;
            }
        }
    }

    /** The game's entities, as a canvas keeps them between frames. */
    private Entity[] entities;

    public int run(int size) {
        entities = new Entity[COUNT];
        int seed = 12345;
        for (int i = 0; i < COUNT; i++) {
            seed = seed * 1103515245 + 12345;
            int x = (seed >>> 8) % (WIDTH - 16);
            seed = seed * 1103515245 + 12345;
            int y = (seed >>> 8) % (HEIGHT - 16);
            int vx = ((seed >>> 4) & 7) - 3;
            int vy = ((seed >>> 12) & 7) - 3;
            switch (i % 3) {
                case 0:
                    entities[i] = new Ship(x, y, vx, vy);
                    break;
                case 1:
                    entities[i] = new Rock(x, y, vx, vy);
                    break;
                default:
                    entities[i] = new Spark(x, y, vx, vy);
                    break;
            }
        }
        int collisions = 0;
        for (int frame = 0; frame < size; frame++) {
            collisions += tick();
        }
        int check = collisions;
        for (int i = 0; i < entities.length; i++) {
            Entity e = entities[i];
            check = check * 31 + e.x + e.y * 7 + e.hits * 13;
        }
        return check;
    }

    /** One frame: every entity moves, then every pair is tested; answers the collisions. */
    int tick() {
        Entity[] es = entities;
        for (int i = 0; i < es.length; i++) {
            es[i].update();
        }
        int collisions = 0;
        for (int i = 0; i < es.length; i++) {
            Entity a = es[i];
            for (int j = i + 1; j < es.length; j++) {
                Entity b = es[j];
                if (a.overlaps(b)) {
                    a.hits++;
                    b.hits++;
                    collisions++;
                }
            }
        }
        return collisions;
    }
}
