#!/usr/bin/env python3
"""Derives malformed (and a few deliberately odd but valid) class files from the corpus.

usage: make_malformed.py CORPUS_DIR OUT_DIR

Each row changes one byte, count or index of a corpus class (or points one index at a constant
appended to the pool) and names the outcome the parser must give. Writes OUT_DIR/<row>.class and
OUT_DIR/table.tsv with the columns: row, class name to parse as, outcome (ok, format,
not-found), exact message ("" for ok).
"""
import os
import sys

from classfile_walk import (U2, ClassFile, add_constant, add_utf8, put_u1, put_u2, put_u4, u2)


def load(corpus, name):
    with open(os.path.join(corpus, "corpus", name + ".class"), "rb") as f:
        return ClassFile(f.read())


def method(cf, name, descriptor=None):
    return next(m for m in cf.methods if m.name == name and descriptor in (None, m.descriptor))


def field(cf, name):
    return next(f for f in cf.fields if f.name == name)


def constant_value_index_offset(f):
    return f.attribute("ConstantValue").start


def refs(cf, tag):
    return [(i, off) for i, (t, off) in sorted(cf.entries.items()) if t == tag]


def stack_map_items(cf, m):
    """Offsets of the verification-type items of m's StackMap: [(tag, offset)]."""
    code = m.attribute("Code")
    sm = next(a for a in code.children if a.name == "StackMap")
    d, p, items = cf.data, sm.start + 2, []
    for _ in range(sm.frames):
        p += 2
        for _list in range(2):
            n = u2(d, p)
            p += 2
            for _k in range(n):
                tag = d[p]
                items.append((tag, p))
                p += 3 if tag in (7, 8) else 1
    return sm, items


def widest_locals(cf, m):
    """The most local slots any frame of m's StackMap names, a long or double counting two."""
    code = m.attribute("Code")
    sm = next(a for a in code.children if a.name == "StackMap")
    d, p, widest = cf.data, sm.start + 2, 0
    for _ in range(sm.frames):
        p += 2
        for which in ("locals", "stack"):
            n, slots = u2(d, p), 0
            p += 2
            for _k in range(n):
                tag = d[p]
                slots += 2 if tag in (3, 4) else 1
                p += 3 if tag in (7, 8) else 1
            if which == "locals":
                widest = max(widest, slots)
    return widest


def duplicate_attribute(cf, attr, count_offset, enclosing=None):
    """Repeats attr right after itself: its list's count grows by one, and so does the length of
    the enclosing attribute (a Code attribute for the attributes of code)."""
    d = cf.data
    d = d[:attr.end] + d[attr.offset:attr.end] + d[attr.end:]
    d = put_u2(d, count_offset, u2(d, count_offset) + 1)
    if enclosing is not None:
        d = put_u4(d, enclosing.offset + 2, enclosing.length + attr.end - attr.offset)
    return d


def code_attributes_count_offset(code):
    return code.handler_count_offset + 2 + 8 * len(code.handlers)


def with_new_utf8(cf, text, retarget):
    """Appends a Utf8 entry and lets retarget(new ClassFile, index) point one index at it."""
    data, index = add_utf8(cf, text)
    return retarget(ClassFile(data), index)


def rows(corpus):
    square, polygon, shape = load(corpus, "Square"), load(corpus, "Polygon"), load(corpus, "Shape")
    consts, errors, many = load(corpus, "Constants"), load(corpus, "Errors"), load(corpus, "Many")
    fmt = "format"

    # Header and length.
    d = square.data
    yield "bad_magic", square, put_u1(d, 0, 0xCB), fmt
    yield "major_44", square, put_u2(d, 6, 44), fmt
    yield "major_49", square, put_u2(d, 6, 49), fmt
    yield "major_48_minor_0", square, put_u2(put_u2(d, 6, 48), 4, 0), "ok"
    yield "major_45_minor_0", square, put_u2(d, 4, 0), "ok"
    yield "one_byte_more", square, d + b"\0", fmt
    yield "one_byte_short", square, d[:-1], fmt
    yield "cut_in_pool", square, d[:square.pool_end // 2], fmt
    yield "cut_after_pool", square, d[:square.pool_end + 3], fmt
    yield "empty_file", square, b"", fmt

    # Constant pool.
    first_class = refs(square, 7)[0][1]
    for tag in (0, 2, 13, 255):
        yield "pool_tag_%d" % tag, square, put_u1(d, first_class, tag), fmt
    yield "pool_count_0", square, put_u2(d, 8, 0), fmt
    yield "pool_count_1", square, put_u2(d, 8, 1), fmt
    long_index = refs(consts, 5)[0][0]
    yield "long_in_last_slot", consts, put_u2(consts.data, 8, long_index + 1), fmt
    own_name = u2(d, square.entries[u2(d, square.this_offset)][1] + 1)
    yield "utf8_zero_byte", square, put_u1(d, square.entries[own_name][1] + 3, 0), fmt
    name_off = square.entries[own_name][1]
    yield "utf8_cut_three_byte_form", square, put_u1(d, name_off + 3 + u2(d, name_off + 1) - 1, 0xE0), fmt
    for row, text in (("utf8_zero_byte_unused", b"a\0b"), ("utf8_cut_two_byte_form", b"ab\xc3"),
                      ("utf8_cut_three_byte_form_unused", b"a\xe2\x82")):
        yield row, square, add_utf8(square, text)[0], fmt
    yield "utf8_length_past_end", square, put_u2(d, name_off + 1, 0xFFFF), fmt
    yield "unused_name_and_type_bad_index", square, add_constant(
        square, bytes([12]) + U2.pack(0xFFFF) + U2.pack(own_name))[0], fmt
    yield "utf8_five_byte_form", square, add_utf8(square, b"\xf0\x80\x80\x80A")[0], "ok"
    field_ref, method_ref = refs(square, 9)[0][1], refs(square, 10)[0][1]
    field_nat = u2(d, field_ref + 3)
    yield "name_and_type_field_and_method", square, put_u2(d, method_ref + 3, field_nat), fmt
    yield "member_ref_class_is_utf8", square, put_u2(d, method_ref + 1, own_name), fmt
    yield "member_ref_nat_is_class", square, put_u2(d, method_ref + 3, refs(square, 7)[0][0]), fmt
    yield "member_ref_nat_out_of_range", square, put_u2(d, method_ref + 3, 0xFFFF), fmt
    nat_off = square.entries[u2(d, method_ref + 3)][1]
    yield "method_ref_bad_name", square, with_new_utf8(
        square, b"a;b", lambda cf, i: put_u2(cf.data, nat_off + 1, i)), fmt
    yield "name_and_type_descriptor_out_of_range", square, put_u2(d, nat_off + 3, 0xFFFF), fmt
    string_off = refs(square, 8)[0][1]
    yield "string_names_class", square, put_u2(d, string_off + 1, refs(square, 7)[0][0]), fmt
    yield "class_names_class", square, put_u2(d, first_class + 1, refs(square, 7)[0][0]), fmt
    super_name = u2(d, square.entries[u2(d, square.super_offset)][1] + 1)
    yield "class_name_semicolon", square, put_u1(d, square.entries[super_name][1] + 3, ord(";")), fmt

    # Class header.
    yield "final_abstract_class", square, put_u2(d, square.access_offset, square.access | 0x400), fmt
    yield "interface_not_abstract", shape, put_u2(shape.data, shape.access_offset, shape.access & ~0x400), fmt
    yield "interface_final", shape, put_u2(shape.data, shape.access_offset, shape.access | 0x10), fmt
    yield "this_class_is_utf8", square, put_u2(d, square.this_offset, own_name), fmt
    yield "this_class_out_of_range", square, put_u2(d, square.this_offset, 0xFFFF), fmt
    yield "super_class_is_utf8", square, put_u2(d, square.super_offset, own_name), fmt
    yield "interface_index_0", polygon, put_u2(polygon.data, polygon.interfaces_offset + 2, 0), fmt
    yield "interfaces_count_plus_1", polygon, put_u2(polygon.data, polygon.interfaces_offset, 2), fmt

    # Fields.
    edge = lambda cf: field(cf, "edge")
    yield "field_255_dimensions", square, with_new_utf8(
        square, b"[" * 255 + b"I", lambda cf, i: put_u2(cf.data, edge(cf).offset + 4, i)), "ok"
    yield "field_256_dimensions", square, with_new_utf8(
        square, b"[" * 256 + b"I", lambda cf, i: put_u2(cf.data, edge(cf).offset + 4, i)), fmt
    yield "field_bad_name", square, with_new_utf8(
        square, b"a-b", lambda cf, i: put_u2(cf.data, edge(cf).offset + 2, i)), fmt
    yield "field_descriptor_void", square, with_new_utf8(
        square, b"V", lambda cf, i: put_u2(cf.data, edge(cf).offset + 4, i)), fmt
    yield "field_name_index_out_of_range", square, put_u2(d, edge(square).offset + 2, 0xFFFF), fmt
    yield "field_descriptor_index_out_of_range", square, put_u2(d, edge(square).offset + 4, 0xFFFF), fmt
    yield "field_name_index_0", square, put_u2(d, edge(square).offset + 2, 0), fmt
    small, integer = field(consts, "SMALL"), field(consts, "INT")
    yield "duplicate_field", consts, put_u2(consts.data, small.offset + 2, integer.name_index), fmt
    yield "field_public_private", square, put_u2(d, edge(square).offset, 0x3), fmt
    sides = field(polygon, "sides")
    yield "field_final_volatile", polygon, put_u2(polygon.data, sides.offset, sides.access | 0x40), fmt
    unknown = field(shape, "SIDES_UNKNOWN")
    yield "interface_field_not_final", shape, put_u2(shape.data, unknown.offset, 0x9), fmt
    text = field(consts, "TEXT")
    string_const = u2(consts.data, constant_value_index_offset(text))
    int_const = u2(consts.data, constant_value_index_offset(integer))
    yield "int_constant_of_string", consts, put_u2(consts.data, constant_value_index_offset(integer), string_const), fmt
    yield "string_constant_of_int", consts, put_u2(consts.data, constant_value_index_offset(text), int_const), fmt
    yield "constant_index_out_of_range", consts, put_u2(consts.data, constant_value_index_offset(integer), 0xFFFF), fmt
    yield "constant_value_twice", consts, duplicate_attribute(
        consts, integer.attribute("ConstantValue"), integer.offset + 6), fmt
    yield "nonfinal_static_constant", consts, put_u2(consts.data, small.offset, small.access & ~0x10), "ok"
    yield "instance_constant_skipped", consts, put_u2(consts.data, integer.offset, integer.access & ~0x8), "ok"

    # Methods.
    area = method(square, "area")
    yield "method_bad_name", square, with_new_utf8(
        square, b"a;b", lambda cf, i: put_u2(cf.data, method(cf, "area").offset + 2, i)), fmt
    yield "init_returns_int", square, with_new_utf8(
        square, b"(I)I", lambda cf, i: put_u2(cf.data, method(cf, "<init>").offset + 4, i)), fmt
    yield "method_name_index_out_of_range", square, put_u2(d, area.offset + 2, 0xFFFF), fmt
    yield "method_descriptor_open", square, with_new_utf8(
        square, b"(I", lambda cf, i: put_u2(cf.data, method(cf, "area").offset + 4, i)), fmt
    # An entry that passed its checks in one role is checked again in another: a class name as a
    # field's name, a reference's method descriptor as a field's, a field reference's descriptor
    # as a method's, a method descriptor ending in int as a constructor's.
    ref_descriptor = lambda ref: u2(d, square.entries[u2(d, ref + 3)][1] + 3)
    yield "field_named_by_class_name", square, put_u2(d, edge(square).offset + 2, super_name), fmt
    yield "field_descriptor_of_method_ref", square, put_u2(d, edge(square).offset + 4, ref_descriptor(method_ref)), fmt
    yield "method_descriptor_of_field_ref", square, put_u2(d, area.offset + 4, ref_descriptor(field_ref)), fmt
    yield "init_returns_int_of_method", square, put_u2(
        d, method(square, "<init>").offset + 4, method(square, "scaled", "(I)I").descriptor_index), fmt
    yield "clinit_other_descriptor", square, with_new_utf8(
        square, b"<clinit>", lambda cf, i: put_u2(cf.data, method(cf, "scaled", "(I)I").offset + 2, i)), "ok"
    p_area, p_sides = method(polygon, "area"), method(polygon, "sides")
    yield "duplicate_method", polygon, put_u2(polygon.data, p_area.offset + 2, p_sides.name_index), fmt
    yield "abstract_static_method", polygon, put_u2(polygon.data, p_area.offset, p_area.access | 0x8), fmt
    yield "constructor_static", square, put_u2(d, method(square, "<init>").offset, 0x9), fmt
    yield "method_public_protected", square, put_u2(d, area.offset, 0x5), fmt
    yield "native_with_code", square, put_u2(d, area.offset, 0x101), fmt
    yield "abstract_without_code", polygon, put_u2(polygon.data, p_area.offset, 0x1), fmt
    s_area = method(shape, "area")
    yield "interface_method_not_abstract", shape, put_u2(shape.data, s_area.offset, 0x1), fmt
    yield "interface_method_not_public", shape, put_u2(shape.data, s_area.offset, 0x400), fmt
    source_file = square.utf8_index("SourceFile")
    yield "method_without_code", square, put_u2(d, area.attribute("Code").offset, source_file), fmt

    # Code attribute.
    code = area.attribute("Code")
    yield "code_length_0", square, put_u4(d, code.code_length_offset, 0), fmt
    yield "code_length_past_end", square, put_u4(d, code.code_length_offset, 0x7FFFFFFF), fmt
    yield "code_attribute_longer", square, put_u4(d, code.offset + 2, code.length + 1), fmt
    yield "code_attribute_shorter", square, put_u4(d, code.offset + 2, code.length - 1), fmt
    yield "attribute_name_out_of_range", square, put_u2(d, code.offset, 0xFFFF), fmt
    yield "class_attribute_longer", square, put_u4(d, square.class_attributes[0].offset + 2,
                                                   square.class_attributes[0].length + 1), fmt
    guarded = method(errors, "guarded")
    g_code = guarded.attribute("Code")
    h = g_code.handlers[0]
    ed = errors.data
    yield "handler_empty_range", errors, put_u2(ed, h + 2, u2(ed, h)), fmt
    yield "handler_end_past_code", errors, put_u2(ed, h + 2, g_code.code_length + 1), fmt
    yield "handler_end_at_code_end", errors, put_u2(ed, h + 2, g_code.code_length), "ok"
    yield "handler_pc_left_to_verifier", errors, put_u2(ed, h + 4, 0xFFFF), "ok"
    yield "handler_count_past_end", errors, put_u2(ed, g_code.handler_count_offset, 0xFFFF), fmt
    exc = guarded.attribute("Exceptions")
    yield "exceptions_names_utf8", errors, put_u2(ed, exc.start + 2, guarded.name_index), fmt
    yield "exceptions_count_past_end", errors, put_u2(ed, exc.start, 0xFFFF), fmt
    yield "exceptions_twice", errors, duplicate_attribute(errors, exc, guarded.offset + 6), fmt
    yield "stack_map_outside_code", errors, put_u2(ed, exc.offset, errors.utf8_index("StackMap")), fmt

    # Stack maps.
    frames = method(many, "frames")
    sm, items = stack_map_items(many, frames)
    md = many.data
    f_code = frames.attribute("Code")
    yield "stack_map_tag_9", many, put_u1(md, items[0][1], 9), fmt
    yield "stack_map_locals_over_max", many, put_u2(md, f_code.max_locals_offset, 0), fmt
    yield "stack_map_frames_past_end", many, put_u2(md, sm.start, 0xFFFF), fmt
    yield "stack_map_count_past_end", many, put_u2(md, sm.start + 4, 0xFFFF), fmt
    yield "stack_map_twice", many, duplicate_attribute(
        many, sm, code_attributes_count_offset(f_code), f_code), fmt
    yield "code_attribute_repeated", many, duplicate_attribute(
        many, f_code, frames.offset + 6), fmt
    wide = load(corpus, "Wide")
    fold = method(wide, "fold")
    fold_locals = fold.attribute("Code").max_locals_offset
    yield "stack_map_long_locals_fit", wide, put_u2(wide.data, fold_locals, widest_locals(wide, fold)), "ok"
    yield "stack_map_long_counts_two", wide, put_u2(wide.data, fold_locals, widest_locals(wide, fold) - 1), fmt
    other = next(a for a in f_code.children if a.name != "StackMap")
    yield "second_stack_map", many, put_u2(md, other.offset, many.utf8_index("StackMap")), fmt
    obj = next((off for tag, off in stack_map_items(errors, guarded)[1] if tag == 7), None)
    yield "stack_map_class_index_too_big", errors, put_u2(ed, obj + 1, 0x7FF9), fmt
    yield "stack_map_class_index_at_limit", errors, put_u2(ed, obj + 1, 0x7FF8), "ok"
    init_sm, init_items = stack_map_items(errors, guarded)
    yield "stack_map_uninitialised_offset", errors, put_u1(put_u2(ed, obj + 1, 0x8000), obj, 8), fmt

    # The file names another class.
    yield "other_class", square, d, "not-found", "corpus.Other"


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    lines = ["# Generated by make_malformed.py: do not edit."]
    for row in rows(corpus):
        name, cf, data, outcome = row[:4]
        parse_as = row[4] if len(row) > 4 else cf.name()
        message = {"ok": "", "format": "class format error in " + parse_as,
                   "not-found": "class not found: %s (used in %s)" % (parse_as, parse_as)}[outcome]
        with open(os.path.join(out, name + ".class"), "wb") as f:
            f.write(data)
        lines.append("\t".join([name, parse_as, outcome, message]))
    with open(os.path.join(out, "table.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
