package java.util;

/** A last-in first-out stack over Vector; its slots follow Vector's: push (25) to search (29). */
public class Stack extends Vector {
    public Stack() {
        super(4, 0);
    }

    public Object push(Object item) {
        addElement(item);
        return item;
    }

    public synchronized Object pop() {
        if (elementCount == 0) {
            throw new EmptyStackException();
        }
        elementCount--;
        Object top = elementData[elementCount];
        elementData[elementCount] = null;
        return top;
    }

    public synchronized Object peek() {
        if (elementCount == 0) {
            throw new EmptyStackException();
        }
        return elementData[elementCount - 1];
    }

    public boolean empty() {
        return elementCount == 0;
    }

    /** 1 for the top element, -1 when absent. */
    public synchronized int search(Object o) {
        int i = lastIndexOf(o, elementCount - 1);
        return i >= 0 ? elementCount - i : -1;
    }
}
