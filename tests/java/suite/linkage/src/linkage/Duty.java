package linkage;

public interface Duty {
    int serve();
}
