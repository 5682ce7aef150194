package com.mivo.util;

/** The ordering Sorter.sortVector uses: positive when a goes after b. */
public interface NodeComparator {
    int compare(Object a, Object b);
}
