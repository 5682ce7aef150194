package linkage;

/* A chain of 100 classes, each adding one to its superclass's depth (written by a loop once). */

class Deep0 {
    int depth() {
        return 0;
    }

    static Object run() {
        Deep0 deepest = new Deep100();
        return deepest.depth() + " " + (deepest instanceof Deep50) + " " + (new Deep50() instanceof Deep51);
    }
}

class Deep1 extends Deep0 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep2 extends Deep1 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep3 extends Deep2 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep4 extends Deep3 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep5 extends Deep4 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep6 extends Deep5 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep7 extends Deep6 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep8 extends Deep7 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep9 extends Deep8 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep10 extends Deep9 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep11 extends Deep10 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep12 extends Deep11 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep13 extends Deep12 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep14 extends Deep13 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep15 extends Deep14 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep16 extends Deep15 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep17 extends Deep16 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep18 extends Deep17 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep19 extends Deep18 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep20 extends Deep19 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep21 extends Deep20 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep22 extends Deep21 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep23 extends Deep22 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep24 extends Deep23 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep25 extends Deep24 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep26 extends Deep25 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep27 extends Deep26 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep28 extends Deep27 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep29 extends Deep28 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep30 extends Deep29 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep31 extends Deep30 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep32 extends Deep31 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep33 extends Deep32 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep34 extends Deep33 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep35 extends Deep34 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep36 extends Deep35 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep37 extends Deep36 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep38 extends Deep37 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep39 extends Deep38 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep40 extends Deep39 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep41 extends Deep40 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep42 extends Deep41 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep43 extends Deep42 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep44 extends Deep43 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep45 extends Deep44 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep46 extends Deep45 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep47 extends Deep46 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep48 extends Deep47 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep49 extends Deep48 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep50 extends Deep49 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep51 extends Deep50 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep52 extends Deep51 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep53 extends Deep52 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep54 extends Deep53 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep55 extends Deep54 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep56 extends Deep55 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep57 extends Deep56 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep58 extends Deep57 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep59 extends Deep58 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep60 extends Deep59 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep61 extends Deep60 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep62 extends Deep61 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep63 extends Deep62 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep64 extends Deep63 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep65 extends Deep64 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep66 extends Deep65 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep67 extends Deep66 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep68 extends Deep67 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep69 extends Deep68 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep70 extends Deep69 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep71 extends Deep70 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep72 extends Deep71 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep73 extends Deep72 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep74 extends Deep73 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep75 extends Deep74 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep76 extends Deep75 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep77 extends Deep76 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep78 extends Deep77 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep79 extends Deep78 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep80 extends Deep79 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep81 extends Deep80 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep82 extends Deep81 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep83 extends Deep82 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep84 extends Deep83 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep85 extends Deep84 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep86 extends Deep85 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep87 extends Deep86 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep88 extends Deep87 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep89 extends Deep88 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep90 extends Deep89 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep91 extends Deep90 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep92 extends Deep91 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep93 extends Deep92 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep94 extends Deep93 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep95 extends Deep94 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep96 extends Deep95 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep97 extends Deep96 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep98 extends Deep97 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep99 extends Deep98 {
    int depth() {
        return super.depth() + 1;
    }
}

class Deep100 extends Deep99 {
    int depth() {
        return super.depth() + 1;
    }
}
