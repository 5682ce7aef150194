package com.mivo.ams;

import javax.microedition.midlet.MIDlet;

/**
 * The scheduler's task table: the tasks of the running schedule (task 0 the task manager, then
 * the suite's MIDlets in the order they were made) and the tasks that hold one of the scheduler's
 * roles: the one in front, the one to return to after the task manager, the suite task shown
 * last, the one that was in front when the tasks were suspended, and the one the end key asked
 * to end.
 *
 * Invariant: entries 0..count-1 are the tasks, each once, the rest null; every role is null or a
 * task of the table. A task that leaves the table leaves its roles with it (remove), so no role
 * outlives its task.
 *
 * The table is the application manager's one lock: it guards the table and its roles, the
 * tasks' states (MIDletProxy), the scheduler's modes and the task manager's screens. Only the
 * scheduler's core takes it: Scheduler, which holds the table privately, and the MIDletProxy and
 * TaskManager it hands the table to when they are made; every other class has the guarded work
 * done by the scheduler's methods (Scheduler.launchNext, requestInstall, beginPermissionPrompt,
 * writeDatabase, ...).
 *
 * Lock order: the suite database's lock (SelectorStream) and a permission question's lock
 * (PermissionCheck) come before the table. A waiter's own monitor (a platform request's, a
 * splash's) is taken under the table only to notify it; the waiter takes the table while
 * holding it only to make its request, before anyone can answer. Every method here locks the
 * table (most callers hold it already) and every change notifies it, so the scheduler's loop
 * looks again; no MIDlet code and no Display call runs here.
 */
final class TaskTable {
    /** The table's first size and its growth. */
    static final int GROWTH = 5;

    private MIDletProxy[] tasks = new MIDletProxy[GROWTH];
    private int count;
    /** MIDlets made in this schedule (a dialogue's too). */
    private int spawnCount;

    /** The roles, indices of roles: the task in front. */
    static final int FOREGROUND = 0;
    /** The task to return to when the task manager, brought in front, goes back. */
    static final int RETURN = 1;
    /** The suite task shown last. */
    static final int LAST_SUITE = 2;
    /** The task that was in front when the tasks were suspended. */
    static final int SUSPENDED_FOREGROUND = 3;
    /** The task the end key asked to end. */
    static final int END_KEY = 4;
    private final MIDletProxy[] roles = new MIDletProxy[5];

    /** A new schedule: an empty table of the first size. */
    void reset() {
        synchronized (this) {
            tasks = new MIDletProxy[GROWTH];
            count = 0;
            spawnCount = 0;
            clearRoles();
            notifyAll();
        }
    }

    /** The end of a schedule: the task manager's entry goes too, and every role. */
    void clear() {
        synchronized (this) {
            for (int i = 0; i < count; i++) {
                tasks[i] = null;
            }
            count = 0;
            clearRoles();
            notifyAll();
        }
    }

    private void clearRoles() {
        for (int r = 0; r < roles.length; r++) {
            roles[r] = null;
        }
    }

    /** Takes role r from task, if task holds it. */
    private void dropRole(int r, MIDletProxy task) {
        if (roles[r] == task) {
            roles[r] = null;
        }
    }

    // ---------------------------------------------------------------- entries

    int count() {
        synchronized (this) {
            return count;
        }
    }

    /** Task i, 0 <= i < count. */
    MIDletProxy get(int i) {
        synchronized (this) {
            if (i < 0 || i >= count) {
                throw new ArrayIndexOutOfBoundsException(i);
            }
            return tasks[i];
        }
    }

    /** The entries the table has room for before it grows. */
    int capacity() {
        synchronized (this) {
            return tasks.length;
        }
    }

    /** Task 0 (the task manager's), or null for an empty table. */
    MIDletProxy manager() {
        synchronized (this) {
            return tasks[0];
        }
    }

    /** The suite's tasks (1..count-1) in table order, a copy. */
    MIDletProxy[] suiteTasks() {
        synchronized (this) {
            MIDletProxy[] copy = new MIDletProxy[count > 1 ? count - 1 : 0];
            System.arraycopy(tasks, 1, copy, 0, copy.length);
            return copy;
        }
    }

    /** The displays of every task in table order (null where a task has none). */
    Object[] displays() {
        synchronized (this) {
            Object[] displays = new Object[count];
            for (int i = 0; i < count; i++) {
                displays[i] = tasks[i].display;
            }
            return displays;
        }
    }

    int spawnCount() {
        synchronized (this) {
            return spawnCount;
        }
    }

    /** Appends a new task; the table grows by GROWTH when full. */
    void add(MIDletProxy task) {
        synchronized (this) {
            spawnCount++;
            if (count == tasks.length) {
                MIDletProxy[] grown = new MIDletProxy[count + GROWTH];
                System.arraycopy(tasks, 0, grown, 0, count);
                tasks = grown;
            }
            tasks[count++] = task;
            notifyAll();
        }
    }

    /** Drops a task and its roles; the last entry takes its place. */
    void remove(MIDletProxy task) {
        synchronized (this) {
            forgetShown(task);
            dropRole(FOREGROUND, task);
            dropRole(SUSPENDED_FOREGROUND, task);
            dropRole(END_KEY, task);
            for (int i = 0; i < count; i++) {
                if (tasks[i] == task) {
                    tasks[i] = tasks[count - 1];
                    tasks[count - 1] = null;
                    count--;
                    break;
                }
            }
            notifyAll();
        }
    }

    /** The task of a MIDlet among the suite's (1..count-1), or null. */
    MIDletProxy findSuiteTask(MIDlet m) {
        synchronized (this) {
            for (int i = 1; i < count; i++) {
                if (tasks[i].midlet == m) {
                    return tasks[i];
                }
            }
            return null;
        }
    }

    /** The first task (in table order) whose Display is display, or null. */
    MIDletProxy findByDisplay(Object display) {
        synchronized (this) {
            for (int i = 0; i < count; i++) {
                if (tasks[i].display == display) {
                    return tasks[i];
                }
            }
            return null;
        }
    }

    /** The first task (in table order) with the largest state; null for an empty table. */
    MIDletProxy highestState() {
        synchronized (this) {
            MIDletProxy best = null;
            for (int i = 0; i < count; i++) {
                if (best == null || tasks[i].state > best.state) {
                    best = tasks[i];
                }
            }
            return best;
        }
    }

    /** Some suite task is in state s. */
    boolean anySuiteTaskIn(int s) {
        synchronized (this) {
            for (int i = 1; i < count; i++) {
                if (tasks[i].state == s) {
                    return true;
                }
            }
            return false;
        }
    }

    /** Every suite task is in state s (true without suite tasks). */
    boolean allSuiteTasksIn(int s) {
        synchronized (this) {
            for (int i = 1; i < count; i++) {
                if (tasks[i].state != s) {
                    return false;
                }
            }
            return true;
        }
    }

    /** The last suite task (from the end of the table) that is ACTIVE and asks for the screen. */
    MIDletProxy lastActiveAskingForeground() {
        synchronized (this) {
            for (int i = count - 1; i >= 1; i--) {
                if (tasks[i].state == MIDletProxy.ACTIVE && tasks[i].wantsForeground) {
                    return tasks[i];
                }
            }
            return null;
        }
    }

    /** The first suite task that is ACTIVE, or null. */
    MIDletProxy firstActiveSuiteTask() {
        synchronized (this) {
            for (int i = 1; i < count; i++) {
                if (tasks[i].state == MIDletProxy.ACTIVE) {
                    return tasks[i];
                }
            }
            return null;
        }
    }

    // ---------------------------------------------------------------- roles

    /** The task holding role r (FOREGROUND ... END_KEY), or null. */
    MIDletProxy role(int r) {
        synchronized (this) {
            return roles[r];
        }
    }

    /** Gives role r to task (null: to none). */
    void setRole(int r, MIDletProxy task) {
        synchronized (this) {
            roles[r] = task;
            notifyAll();
        }
    }

    /** The end key's request for task is being answered (its question is up): it is taken. */
    void takeEndKey(MIDletProxy task) {
        synchronized (this) {
            if (roles[END_KEY] == task) {
                roles[END_KEY] = null;
                notifyAll();
            }
        }
    }

    /** A task left the live states: it is no longer the one to show again. */
    void forgetShown(MIDletProxy task) {
        synchronized (this) {
            dropRole(LAST_SUITE, task);
            dropRole(RETURN, task);
            notifyAll();
        }
    }
}
