package link.p;
// Narrowed after its users were compiled.
public class Base { protected void prot() {} }
