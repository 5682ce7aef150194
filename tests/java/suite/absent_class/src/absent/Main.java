package absent;

/**
 * A suite compiled against classes its JAR leaves out (as a vendor API a device lacks): a class
 * that only mentions them loads and runs; the code that uses them throws NoClassDefFoundError
 * naming the class when it runs.
 */
public class Main {
    interface Shape {
        String ok();
        Object use() throws Throwable;
    }

    static void check(String name, Shape shape) {
        try {
            System.out.println(name + " never run: " + shape.ok());
        } catch (Throwable e) {
            System.out.println(name + " never run: " + e);
        }
        try {
            System.out.println(name + " run: " + shape.use());
        } catch (Throwable e) {
            System.out.println(name + " run: " + e);
        }
    }

    public static void main(String[] args) {
        check("new", new Shape() {
            public String ok() { return UsesNew.ok(); }
            public Object use() { return UsesNew.use(); }
        });
        check("checkcast", new Shape() {
            public String ok() { return UsesCheckcast.ok(); }
            public Object use() { UsesCheckcast.use("text"); return "no error"; }
        });
        check("instanceof", new Shape() {
            public String ok() { return UsesInstanceof.ok(); }
            public Object use() { return "" + UsesInstanceof.use("text"); }
        });
        check("field", new Shape() {
            public String ok() { return UsesField.ok(); }
            public Object use() { return "" + new UsesField().use(); }
        });
        check("static call", new Shape() {
            public String ok() { return UsesStaticCall.ok(); }
            public Object use() { return "" + UsesStaticCall.use(); }
        });
        check("array field", new Shape() {
            public String ok() { return UsesArrayField.ok(); }
            public Object use() { return UsesArrayField.use(); }
        });
        check("array local", new Shape() {
            public String ok() { return UsesArrayLocal.ok(); }
            public Object use() { return UsesArrayLocal.use(3); }
        });
        check("multi array", new Shape() {
            public String ok() { return UsesMultiArray.ok(); }
            public Object use() { return UsesMultiArray.use(2); }
        });
        check("initializer", new Shape() {
            public String ok() { return "" + UsesInitializer.use(); }
            public Object use() { return UsesInitializer.use(); }
        });
        check("gone method", new Shape() {
            public String ok() { return UsesGoneMethod.ok(); }
            public Object use() { return UsesGoneMethod.use(); }
        });
        check("gone field", new Shape() {
            public String ok() { return UsesGoneField.ok(); }
            public Object use() { return UsesGoneField.use(); }
        });
        check("newer method", new Shape() {
            public String ok() { return UsesNewerProfile.ok(); }
            public Object use() { return "" + UsesNewerProfile.useMethod("text"); }
        });
        check("newer field", new Shape() {
            public String ok() { return UsesNewerProfile.ok(); }
            public Object use() { return "" + UsesNewerProfile.useField(new Integer(1)); }
        });
        check("catch", new Shape() {
            public String ok() { return UsesCatch.ok(); }
            public Object use() { return UsesCatch.use(); }
        });
        check("implements", new Shape() {
            public String ok() { return UsesImplements.ok(); }
            public Object use() { return UsesImplements.use().getClass().getName(); }
        });
        check("extends", new Shape() {
            public String ok() { return UsesExtends.ok(); }
            public Object use() { return UsesExtends.use(); }
        });
        // Named by the code, with an array class made of them, but defined by no class file.
        String[] names = {"absent.Gadget", "absent.sound.Clip", "[Labsent.sound.Clip;"};
        for (int i = 0; i < names.length; i++) {
            try {
                Class.forName(names[i]);
                System.out.println("forName: found");
            } catch (ClassNotFoundException e) {
                System.out.println("forName: " + e);
            }
        }
        System.out.println("still running");
    }
}
