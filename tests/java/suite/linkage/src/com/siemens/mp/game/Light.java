package com.siemens.mp.game;

/** Compile-time stand-in for a vendor class the suite's JAR leaves out. */
public class Light {
    public static int level;
    public int glow;

    public static void setLightOn() {
    }

    public static Light get() {
        return null;
    }

    public void blink() {
    }
}
