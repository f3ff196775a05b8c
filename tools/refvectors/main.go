// Command refvectors writes the reference vectors that the client's tests
// compare against: sequences of the seeded generator and values of the
// trigonometric functions, exactly as the game server and the other clients
// compute them.
//
// Usage: go run . <output directory>
package main

import (
	"bufio"
	"encoding/json"
	"fmt"
	"os"
	"path/filepath"
	"strconv"
)

func main() {
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: go run . <output directory>")
		os.Exit(2)
	}
	dir := os.Args[1]
	if err := writeJSON(filepath.Join(dir, "rand_vectors.json"), randVectors()); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	if err := writeJSON(filepath.Join(dir, "gomath_vectors.json"), mathVectors()); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	if err := writeJSON(filepath.Join(dir, "json_float_vectors.json"), floatVectors()); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	if err := writeJSON(filepath.Join(dir, "map_vectors.json"), mapVectors()); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
}

// document is a top-level JSON object: an "about" text, small fields, then
// long lists whose entries are written one per line, so that the files stay
// readable and diff well.
type document struct {
	About string
	Extra map[string]interface{} // written on one line each, keys sorted
	Lists []namedList
}

type namedList struct {
	Key   string
	Items []interface{}
}

func writeJSON(path string, doc document) error {
	f, err := os.Create(path)
	if err != nil {
		return err
	}
	w := bufio.NewWriter(f)
	fmt.Fprintf(w, "{\n\"about\": %s", mustMarshal(doc.About))
	for _, k := range sortedKeys(doc.Extra) {
		fmt.Fprintf(w, ",\n%s: %s", strconv.Quote(k), mustMarshal(doc.Extra[k]))
	}
	for _, l := range doc.Lists {
		fmt.Fprintf(w, ",\n%s: [", strconv.Quote(l.Key))
		for i, item := range l.Items {
			if i > 0 {
				fmt.Fprint(w, ",")
			}
			fmt.Fprintf(w, "\n%s", mustMarshal(item))
		}
		fmt.Fprint(w, "\n]")
	}
	fmt.Fprint(w, "\n}\n")
	if err := w.Flush(); err != nil {
		f.Close()
		return err
	}
	return f.Close()
}

func mustMarshal(v interface{}) []byte {
	b, err := json.Marshal(v)
	if err != nil {
		panic(err)
	}
	return b
}

func sortedKeys(m map[string]interface{}) []string {
	keys := make([]string, 0, len(m))
	for k := range m {
		keys = append(keys, k)
	}
	for i := 1; i < len(keys); i++ {
		for j := i; j > 0 && keys[j] < keys[j-1]; j-- {
			keys[j], keys[j-1] = keys[j-1], keys[j]
		}
	}
	return keys
}

// i64 writes a 64-bit integer as a decimal string: JSON readers that go
// through a double would lose bits above 2^53.
func i64(v int64) string { return strconv.FormatInt(v, 10) }

// bitsHex writes a float64 as its IEEE-754 bit pattern, 16 hex digits.
func bitsHex(bits uint64) string { return fmt.Sprintf("%016x", bits) }
