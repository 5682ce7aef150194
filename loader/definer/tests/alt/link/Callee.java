package link;
// run(int) was removed after Caller was compiled.
public class Callee { }
