package linkage;

import com.motorola.lwt.ComponentList;
import com.siemens.mp.game.Light;
import javax.bluetooth.BluetoothStateException;
import javax.bluetooth.DiscoveryListener;

/*
 * Every place bytecode can name a class, each in a class of its own (a class the VM refused would
 * fail only its own cases). Main.step records what ran before the instruction that names the
 * absent class.
 */

class NewOfAbsent {
    static Object run() {
        Main.step("a");
        return new Light();
    }
}

class GetstaticOfAbsent {
    static Object run() {
        Main.step("a");
        return "" + Light.level;
    }
}

class PutstaticOfAbsent {
    static Object run() {
        Main.step("a");
        Light.level = 3;
        return "stored";
    }
}

class GetfieldOfAbsent {
    static Object run() {
        Main.step("a");
        Light light = Light.get();
        return "" + light.glow;
    }

    // The receiver is null: resolving the field comes before the null check.
    static Object ofNull(Light light) {
        Main.step("a");
        return "" + light.glow;
    }
}

class PutfieldOfAbsent {
    static Object ofNull(Light light) {
        Main.step("a");
        light.glow = 1;
        return "stored";
    }
}

class InvokestaticOfAbsent {
    static Object run() {
        Main.step("a");
        Light.setLightOn();
        return "called";
    }
}

class InvokevirtualOfAbsent {
    static Object ofNull(Light light) {
        Main.step("a");
        light.blink();
        return "called";
    }
}

class InvokeinterfaceOfAbsent {
    static Object ofNull(DiscoveryListener listener) {
        Main.step("a");
        listener.inquiryCompleted(0);
        return "called";
    }
}

class CheckcastOfAbsent {
    static Object of(Object o) {
        Main.step("a");
        Light light = (Light) o;
        Main.step("b");
        return light == null ? "null passed" : "cast";
    }
}

class InstanceofOfAbsent {
    static Object of(Object o) {
        Main.step("a");
        return o instanceof Light ? "is" : "is not";
    }
}

class AnewarrayOfAbsent {
    static Object run(int n) {
        Main.step("a");
        Light[] lights = new Light[n];
        return "length " + lights.length;
    }
}

class MultianewarrayOfAbsent {
    static Object run(int n) {
        Main.step("a");
        Light[][] lights = new Light[n][n];
        return "length " + lights.length;
    }

    // An array of arrays of it, only the outer dimension made.
    static Object outer(int n) {
        Main.step("a");
        Light[][] lights = new Light[n][];
        return "length " + lights.length;
    }
}

// Array classes of it in descriptors and field types: nothing resolves them until code makes or
// casts one.
class ArraysInSignatures {
    static Light[] kept;
    static DiscoveryListener[][] listeners;

    static Light[] pass(Light[] lights) {
        return lights;
    }

    static Object run() {
        Main.step("a");
        Light[] mine = pass(kept);
        Main.step("b");
        return (mine == null ? "null" : "array") + (listeners == null ? " null" : " array");
    }
}

// A handler for an absent exception class: the method runs while nothing is thrown, and an
// exception another handler takes first never asks for it. One that reaches it passes on to the
// next handler here, where the JVM throws NoClassDefFoundError (java_suite_absent_class holds
// this VM's answer).
class CatchOfAbsent {
    static void maybeThrow(int what) throws java.io.IOException {
        if (what == 1) {
            throw new IllegalStateException("thrown");
        }
        if (what == 2) {
            throw new java.io.IOException("thrown");
        }
    }

    static Object run(int what) {
        try {
            Main.step("a");
            maybeThrow(what);
            Main.step("b");
        } catch (IllegalStateException e) {
            return "caught by the handler before";
        } catch (BluetoothStateException e) {
            return "caught as absent";
        } catch (java.io.IOException e) {
            return "caught by the handler after";
        }
        return "nothing thrown";
    }

    // The absent class's handler inside a finally's range: the NoClassDefFoundError raised there
    // runs the finally on its way out.
    static Object insideFinally(int what) {
        try {
            try {
                Main.step("a");
                maybeThrow(what);
                Main.step("b");
            } catch (BluetoothStateException e) {
                return "caught as absent";
            } finally {
                Main.step("f");
            }
        } catch (NoClassDefFoundError e) {
            Main.step("n");
            throw e;
        } catch (java.io.IOException e) {
            return "caught the IOException";
        }
        return "nothing thrown";
    }

    // Two throws reaching the handler: each gets an error of its own.
    static Object twice() {
        Throwable first = null;
        for (int i = 0; i < 2; i++) {
            try {
                run(2);
            } catch (NoClassDefFoundError e) {
                Main.step(e == first ? "s" : "n");
                first = e;
            }
        }
        return run(2);
    }
}

// Locals of absent types meeting at joins the verifier checks against the stack maps: an absent
// type with null, two absent types, an absent type with a platform class, an absent subclass of a
// platform class used as that class.
class JoinsOfAbsent {
    static Object run(boolean use) {
        Main.step("a");
        Light light = null;
        if (use) {
            light = Light.get();
        }
        Main.step("b");
        Object either = use ? (Object) light : (Object) "text";
        Main.step("c");
        DiscoveryListener listener = null;
        for (int i = 0; i < 2 && use; i++) {
            listener = (DiscoveryListener) either;
        }
        Main.step("d");
        java.util.Vector list = new java.util.Vector();
        if (use) {
            list = ComponentList.make();
        }
        Main.step("e");
        return (light == null) + " " + either + " " + (listener == null) + " " + list.size();
    }
}

// The constants beside an absent class's use still load.
class LdcBesideAbsent {
    static Object run() {
        String before = "before";
        Main.step(before);
        Light.setLightOn();
        return "after";
    }
}

// A suite class whose superclass or interface is absent fails to load; the classes beside it run.
class ExtendsAbsent extends Light {
    static Object hello() {
        return "hello";
    }
}

class ImplementsAbsent implements DiscoveryListener {
    public void inquiryCompleted(int type) {
    }

    static Object hello() {
        return "hello";
    }
}

class SubclassOfFailed extends ExtendsAbsent {
}

class UsesFailedClass {
    static Object make() {
        Main.step("a");
        return new ExtendsAbsent();
    }

    static Object callStatic() {
        Main.step("a");
        return ImplementsAbsent.hello();
    }

    static Object makeSub() {
        Main.step("a");
        return new SubclassOfFailed();
    }

    static Object named(boolean use) {
        Main.step("a");
        Object o = use ? new ExtendsAbsent() : null;
        return o == null ? "never made" : "made";
    }
}

// A static initialiser naming one: its first use fails with the absent class's error, later uses
// with the class's own.
class InitializerOfAbsent {
    static int level = Light.level;

    static Object run() {
        Main.step("a");
        return "" + level;
    }
}
