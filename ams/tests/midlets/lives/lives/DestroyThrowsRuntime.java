package lives;

/** destroyApp(true) throws a RuntimeException. */
public class DestroyThrowsRuntime extends DestroyThrows {
    void fail() {
        throw new RuntimeException("destroyApp");
    }
}
