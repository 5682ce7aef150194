package corpus;

public interface Named {
    String name();
}
