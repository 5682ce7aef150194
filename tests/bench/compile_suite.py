#!/usr/bin/env python3
"""The compile-speed suite: a generated JAR of about 100 classes of everyday code (fields, loops,
calls between classes, interfaces, Strings, exceptions, switches, arrays, static initialisers)
for timing the compiler, and the measures taken of it.

    compile_suite.py --ecj ECJ --bootclasspath PATH --out DIR [--classes N] [--seed S]
                     [--compile-with COMMAND...]

writes DIR/src (the sources), DIR/classes (ecj, source 1.3, target cldc1.1) and DIR/suite.jar,
and prints the class count and the bytecode bytes (the sum of the Code attributes' code
lengths). The sources are a function of N and S only, so every run compiles the same code.
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile

PACKAGE = "bench.suite"
MAIN_CLASS = PACKAGE + ".Main"
INTERFACES = 8
FAULTS = 4


def interface_source(k):
    return """package bench.suite;

public interface Op%d {
  int apply(int x);
  String name();
}
""" % k


def fault_source(k):
    base = "Exception" if k % 2 == 0 else "RuntimeException"
    return """package bench.suite;

public class Fault%d extends %s {
  private final int code;

  public Fault%d(String message, int code) {
    super(message);
    this.code = code;
  }

  public int code() {
    return code;
  }
}
""" % (k, base, k)


# Method bodies: each a format taking the class's own values (see class_source).
METHODS = [
    # a loop over the instance array
    """  public int sum%(m)dc%(k)d(int x) {
    int s = %(c1)d;
    for (int i = 0; i < data.length; i++) {
      data[i] = x * i + count;
      s += data[i] ^ (s >>> %(c2)d);
    }
    return s;
  }
""",
    # binary search with a while loop
    """  public int find%(m)dc%(k)d(int key) {
    int lo = 0;
    int hi = data.length - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >>> 1;
      int v = data[mid];
      if (v < key) {
        lo = mid + 1;
      } else if (v > key) {
        hi = mid - 1;
      } else {
        return mid;
      }
    }
    return -(lo + %(c1)d);
  }
""",
    # a table switch and a lookup switch
    """  public static int classify%(m)dc%(k)d(int x) {
    switch (x & 7) {
      case 0: return %(c1)d;
      case 1:
      case 2: return x * %(c2)d;
      case 3: return x >> 1;
      case 4: return x ^ %(c3)d;
      case 6: return -x;
      default: break;
    }
    switch (x) {
      case 100: return 1;
      case -5000: return 2;
      case 77777: return 3;
      default: return 0;
    }
  }
""",
    # String building
    """  public String describe%(m)dc%(k)d(int n) {
    StringBuffer b = new StringBuffer(label);
    for (int i = 0; i < n; i++) {
      b.append(i %% 2 == 0 ? ',' : ';').append(data[i %% data.length]);
    }
    if (b.length() > %(c4)d) {
      return b.toString().substring(0, %(c4)d) + "...";
    }
    return b.toString() + "/" + count;
  }
""",
    # exceptions thrown and caught, with finally
    """  public long accumulate%(m)dc%(k)d(Op%(iface)d op, int rounds) throws Fault%(fault)d {
    long t = 0;
    for (int r = 0; r < rounds; r++) {
      int v = op.apply(r + %(c1)d);
      if (v == Integer.MIN_VALUE) {
        throw new Fault%(fault)d("overflow at " + r, r);
      }
      t += v;
    }
    total += t;
    return t;
  }

  public int guarded%(m)dc%(k)d(int x) {
    try {
      return (int) accumulate%(m)dc%(k)d(this, x & 15);
    } catch (Fault%(fault)d f) {
      return f.code();
    } catch (ArithmeticException e) {
      return -1;
    } finally {
      count++;
    }
  }
""",
    # calls into other classes: static, virtual, interface
    """  public int combine%(m)dc%(k)d(int x) {
    int r = %(other)s.classify%(om)dc%(ok)d(x);
    %(other)s o = new %(other)s(x & 15);
    Op%(oiface)d op = o;
    r += op.apply(x) + o.sum%(osm)dc%(ok)d(x);
    return r + op.name().length();
  }
""",
    # long and array arithmetic
    """  public long mix%(m)dc%(k)d(long seed) {
    long h = seed ^ %(c5)dL;
    int[] local = new int[%(c2)d + 8];
    for (int i = 0; i < local.length; i++) {
      h = h * 31 + (h >>> 7) + i;
      local[i] = (int) h;
    }
    for (int i = local.length - 1; i > 0; i--) {
      local[i - 1] += local[i] / (i | 1);
    }
    return h + local[0];
  }
""",
    # objects in a Vector and a Hashtable
    """  public int tally%(m)dc%(k)d(int n) {
    java.util.Vector v = new java.util.Vector();
    java.util.Hashtable seen = new java.util.Hashtable();
    for (int i = 0; i < n; i++) {
      Integer key = new Integer(i %% %(c2)d);
      if (seen.get(key) == null) {
        seen.put(key, "k" + i);
        v.addElement(key);
      }
    }
    int s = 0;
    for (int i = 0; i < v.size(); i++) {
      s += ((Integer) v.elementAt(i)).intValue();
    }
    return s + seen.size();
  }
""",
    # a nested loop over a two-dimensional array
    """  public int grid%(m)dc%(k)d(int n) {
    int[][] g = new int[n + 1][n + 2];
    for (int i = 0; i <= n; i++) {
      for (int j = 0; j < g[i].length; j++) {
        g[i][j] = (i * %(c1)d + j) %% %(c3)d;
      }
    }
    int s = 0;
    for (int i = 0; i < g.length; i++) {
      s += g[i][i %% g[i].length];
    }
    return s;
  }
""",
]
# Every class has these, so that other classes can call them.
SUM_METHOD = 0
CLASSIFY_METHOD = 2
COMBINE_METHOD = 5  # calls into classes generated before


def class_source(k, rng):
    name = "C%d" % k
    iface = k % INTERFACES
    fault = k % FAULTS
    base = "C%d" % rng.randrange(k) if k > 0 and rng.random() < 0.6 else None
    chosen = sorted({SUM_METHOD, CLASSIFY_METHOD} | set(rng.sample(range(len(METHODS)), 4)))
    if k == 0:
        chosen = [m for m in chosen if m != COMBINE_METHOD]
    parts = []
    for m in chosen:
        other = rng.randrange(k) if k > 0 else 0
        values = {
            "m": m, "k": k, "ok": other, "iface": iface, "fault": fault,
            "c1": rng.randrange(1, 1000), "c2": rng.randrange(1, 29), "c3": rng.randrange(3, 5000),
            "c4": rng.randrange(20, 120), "c5": rng.randrange(1, 1 << 40),
            "other": "C%d" % other, "om": CLASSIFY_METHOD, "osm": SUM_METHOD, "oiface": other % INTERFACES,
        }
        parts.append(METHODS[m] % values)
    extends = (" extends " + base) if base else ""
    super_call = "    super(n);\n" if base else ""
    return """package bench.suite;

public class %(name)s%(extends)s implements Op%(iface)d {
  static final String PREFIX = "%(lower)s:";
  private static int instances;
  private static final int[] WEIGHTS;
  protected int count;
  protected long total;
  private String label;
  private int[] data;

  static {
    WEIGHTS = new int[%(weights)d];
    for (int i = 0; i < WEIGHTS.length; i++) {
      WEIGHTS[i] = i * i + %(k)d;
    }
  }

  public %(name)s(int n) {
%(super_call)s    count = n;
    data = new int[(n & 31) + 4];
    label = PREFIX + n;
    instances++;
  }

  public int apply(int x) {
    return sum%(sm)dc%(k)d(x) + WEIGHTS[x & %(mask)d];
  }

  public String name() {
    return label + "#" + instances;
  }

%(methods)s}
""" % {"name": name, "extends": extends, "iface": iface, "lower": name.lower(), "weights": 16, "mask": 15,
       "k": k, "super_call": super_call, "sm": SUM_METHOD, "methods": "\n".join(parts)}


def main_source(classes):
    lines = ["    sum += new C%d(%d).apply(%d);" % (k, k % 7 + 1, k % 5 + 1) for k in range(classes)]
    return """package bench.suite;

public class Main {
  public static void main(String[] args) {
    long sum = 0;
%s
    System.out.println("suite " + sum);
  }
}
""" % "\n".join(lines)


def generate(src_dir, classes, seed):
    """Writes the sources; returns the number of classes."""
    rng = random.Random(seed)
    shutil.rmtree(src_dir, ignore_errors=True)  # no class of a larger suite made before lingers
    pkg = os.path.join(src_dir, *PACKAGE.split("."))
    os.makedirs(pkg, exist_ok=True)
    files = {}
    for k in range(INTERFACES):
        files["Op%d" % k] = interface_source(k)
    for k in range(FAULTS):
        files["Fault%d" % k] = fault_source(k)
    plain = classes - INTERFACES - FAULTS - 1
    for k in range(plain):
        files["C%d" % k] = class_source(k, rng)
    files["Main"] = main_source(plain)
    for name, text in files.items():
        with open(os.path.join(pkg, name + ".java"), "w") as f:
            f.write(text)
    return len(files)


def bytecode_bytes(class_bytes):
    """The sum of the code lengths of a class file's Code attributes."""
    d = class_bytes
    p = 8
    count = struct.unpack_from(">H", d, p)[0]
    p += 2
    utf8 = {}
    k = 1
    while k < count:
        tag = d[p]
        if tag == 1:
            n = struct.unpack_from(">H", d, p + 1)[0]
            utf8[k] = d[p + 3:p + 3 + n]
            p += 3 + n
        else:
            p += 1 + {3: 4, 4: 4, 5: 8, 6: 8, 7: 2, 8: 2, 9: 4, 10: 4, 11: 4, 12: 4}[tag]
        k += 2 if tag in (5, 6) else 1
    p += 6  # access flags, this and super class
    p += 2 + 2 * struct.unpack_from(">H", d, p)[0]  # interfaces

    def attributes(p):
        code = 0
        n = struct.unpack_from(">H", d, p)[0]
        p += 2
        for _ in range(n):
            name, length = struct.unpack_from(">HI", d, p)
            if utf8.get(name) == b"Code":
                code += struct.unpack_from(">I", d, p + 6 + 4)[0]  # after max_stack, max_locals
            p += 6 + length
        return p, code

    total = 0
    for _ in range(2):  # fields, then methods
        members = struct.unpack_from(">H", d, p)[0]
        p += 2
        for _ in range(members):
            p, code = attributes(p + 6)
            total += code
    return total


def build(ecj, bootclasspath, out_dir, classes, seed):
    """Generates, compiles and jars the suite; returns (jar path, class count, bytecode bytes)."""
    src = os.path.join(out_dir, "src")
    classes_dir = os.path.join(out_dir, "classes")
    count = generate(src, classes, seed)
    builder = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                           "scripts", "ecj-build.py")
    subprocess.run([sys.executable, builder, "--ecj", ecj, "--out", classes_dir, "--bootclasspath", bootclasspath, src],
                   check=True)
    jar = os.path.join(out_dir, "suite.jar")
    code = 0
    with zipfile.ZipFile(jar, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nMain-Class: %s\n" % MAIN_CLASS)
        for root, _, files in sorted(os.walk(classes_dir)):
            for f in sorted(files):
                path = os.path.join(root, f)
                with open(path, "rb") as fh:
                    data = fh.read()
                code += bytecode_bytes(data)
                z.writestr(os.path.relpath(path, classes_dir), data)
    return jar, count, code


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--ecj", default="ecj")
    ap.add_argument("--bootclasspath", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--classes", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--compile-with", nargs=argparse.REMAINDER, default=None,
                    help="then run this command with the JAR appended (the suite must compile)")
    a = ap.parse_args()
    jar, count, code = build(a.ecj, a.bootclasspath, a.out, a.classes, a.seed)
    print("%s: %d classes, %d bytecode bytes" % (jar, count, code))
    if a.compile_with:
        return subprocess.run(a.compile_with + [jar]).returncode
    return 0


if __name__ == "__main__":
    sys.exit(main())
