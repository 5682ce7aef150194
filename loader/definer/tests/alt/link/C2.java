package link;
// With C1 extends C2, the two classes extend each other.
class C2 extends C1 { }
