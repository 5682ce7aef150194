package reach;

/** Uses of the system's own classes in the suite's code: each fails when it runs. */
class Uses {
    static void run() {
        try {
            System.out.println("static call: " + com.mivo.vm.VmRuntime.holdsLock(Uses.class));
        } catch (Throwable t) {
            System.out.println("static call: " + t.getClass().getName());
        }
        try {
            System.out.println("new: " + (new com.mivo.io.CharConvUTF8() != null));
        } catch (Throwable t) {
            System.out.println("new: " + t.getClass().getName());
        }
        try {
            System.out.println("subclass: " + (new Sneaky() != null));
        } catch (Throwable t) {
            System.out.println("subclass: " + t.getClass().getName());
        }
        try {
            System.out.println("implements: " + (new Listener() != null));
        } catch (Throwable t) {
            System.out.println("implements: " + t.getClass().getName());
        }
        try {
            System.out.println("log on: " + com.mivo.util.Log.on());
        } catch (Throwable t) {
            System.out.println("log on: " + t.getClass().getName());
        }
        try {
            System.out.println("class in a system package: " + new com.mivo.ams.Intruder());
        } catch (Throwable t) {
            System.out.println("class in a system package: " + t.getClass().getName());
        }
    }
}

/** A subclass of a converter of the class library. */
class Sneaky extends com.mivo.io.CharConvUTF8 {
}

/** An implementation of an interface of the run-time's. */
class Listener implements com.mivo.vm.EventListener {
    public void handleEvent(int id, int code, Object payload, Object extra) {
    }

    public void handleRequest(com.mivo.vm.NativeEvent event) {
    }
}
