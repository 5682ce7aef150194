package com.mivo.fresh;

/** A suite's class in the system's namespace, in a package the image has no class in. */
public class Shadow {
}
