// Compares two traces of the same run (the same seed and input, both stepped
// 1/60 s a frame: a headless run and the browser's --fixed-step run) line for
// line, as text: a number written differently is a difference. The wall-clock
// stamp some log lines start with ("2026-12-24 10:28:59 - ") is set aside.
//   node compare-traces.mjs A.jsonl B.jsonl   exit 0 when they match, else 1
// and the first differences (line number, then each side's line).
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const wallClock = /("ev":"log",.*"text":")\d{4}-\d\d-\d\d \d\d:\d\d:\d\d - /;

export function traceLines(text) {
  return text.split("\n").filter((l) => l.trim() !== "").map((l) => l.replace(wallClock, "$1"));
}

// { lines: [count of a, count of b], differences: [{ line, a, b }] } with at most
// `limit` differences listed and `count` of them all (a missing line is one).
export function compareTraces(aText, bText, limit = 10) {
  const a = traceLines(aText), b = traceLines(bText);
  const differences = [];
  let count = 0;
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] === b[i]) continue;
    if (++count <= limit) differences.push({ line: i + 1, a: a[i] ?? "(none)", b: b[i] ?? "(none)" });
  }
  return { lines: [a.length, b.length], differences, count };
}

export function describe(result, names = ["a", "b"]) {
  const head = `${result.count} of ${Math.max(...result.lines)} lines differ ` +
               `(${names[0]}: ${result.lines[0]} lines, ${names[1]}: ${result.lines[1]})`;
  return [head, ...result.differences.map((d) =>
    `  line ${d.line}\n    ${names[0]}: ${d.a}\n    ${names[1]}: ${d.b}`)].join("\n");
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [fa, fb] = process.argv.slice(2);
  if (!fa || !fb) {
    console.error("usage: node compare-traces.mjs A.jsonl B.jsonl");
    process.exit(2);
  }
  const result = compareTraces(readFileSync(fa, "utf8"), readFileSync(fb, "utf8"));
  if (result.count) {
    console.log(describe(result, [fa, fb]));
    process.exit(1);
  }
  console.log(`the traces match: ${result.lines[0]} lines`);
}
