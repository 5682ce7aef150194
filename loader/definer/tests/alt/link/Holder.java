package link;
// The static members of the first version became instance members.
public class Holder { public int x; public void m() {} }
