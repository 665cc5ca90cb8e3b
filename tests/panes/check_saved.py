#!/usr/bin/env python3
"""Checks the workspace saved by the end-to-end run of the panes (panes_run.sh).

Usage: check_saved.py SAVED.gph CSV_FILE    (exit 0 when the file holds what the run set up)

One document: the CSV file (its path stored relative to the workspace), separator ";" and the
date format "%d.%m.%y,%H:%M:%S". Two graphs: "Graph-1", an XY plot whose plot draws column 1
("T/°C") over column 0 on a third axis that sits on the right, and "Graph-2", a histogram of
column 2 ("RH/%").
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree


def load(path):
    text = open(path, "rb").read().decode("latin-1")
    # The declaration names an encoding that XML readers do not know: the text goes in without it.
    return ElementTree.fromstring(re.sub(r"^<\?xml[^>]*\?>", "", text))


def main():
    saved, csv = sys.argv[1], sys.argv[2]
    root = load(saved)
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, expected {wanted!r}")

    documents = root.findall("Document")
    expect("documents", len(documents), 1)
    if not documents:
        return failures
    document = documents[0]
    stored = document.get("File", "")
    resolved = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(saved)), stored))
    expect("file (resolved)", resolved, os.path.normpath(csv))
    expect("separator", document.get("Separator"), ";")
    expect("date format", document.get("DataTimeFormat"), "%d.%m.%y,%H:%M:%S")

    graphs = document.findall("Graphs/Graph")
    expect("graphs", [(g.get("Name"), g.get("Type")) for g in graphs],
           [("Graph-1", "0"), ("Graph-2", "1")])
    if len(graphs) != 2:
        return failures
    first, second = graphs

    axes = first.findall("Axes/Axis")
    expect("axes of Graph-1 (right side)", [a.get("Right") for a in axes], ["0", "0", "1"])
    plots = first.findall("Plots/Plot")
    expect("plots of Graph-1", len(plots), 1)
    if len(axes) == 3 and plots:
        plot = plots[0]
        expect("Y axis of the plot of Graph-1", plot.get("YAxis"), axes[2].get("Name"))
        expect("Data of the plot of Graph-1", plot.get("Data"), "1")
        expect("XData of the plot of Graph-1", plot.get("XData"), "0")

    plots = second.findall("Plots/Plot")
    expect("plots of Graph-2", len(plots), 1)
    if plots:
        expect("Data of the histogram", plots[0].get("Data"), "2")
    return failures


if __name__ == "__main__":
    problems = main()
    for problem in problems:
        print("saved workspace:", problem)
    if problems:
        sys.exit(1)
    print("saved workspace: one document (separator ';', date format %d.%m.%y,%H:%M:%S), "
          "Graph-1 plots column 1 over column 0 on a right axis, Graph-2 a histogram of column 2")
