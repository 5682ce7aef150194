package com.motorola.lwt;

/** Compile-time stand-in for a vendor class, a subclass of a platform class, the device lacks. */
public class ComponentList extends java.util.Vector {
    public static ComponentList make() {
        return new ComponentList();
    }
}
