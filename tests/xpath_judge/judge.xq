(: Saxon's verdict on korvalen-cli's xpath outputs. For each NAME of $names, $dir holds
   NAME.json (the input) and NAME.xml (our output). Two checks per document:
   1. fn:xml-to-json of our output parses to a value deep-equal to the input. A repeated key
      must be refused with FOJS0006 by the W3C rules; Saxon 9.9 (Debian 12's) lets it pass,
      and then the read-back must equal the input with the first of each repeated key;
   2. fn:json-to-xml of the input with escape set to true gives the same tree as ours: element
      names, keys and string texts after unescaping, number and boolean texts exactly.
   One line per document: "ok NAME" or "FAIL NAME: why". :)
declare namespace j = "http://www.w3.org/2005/xpath-functions";
declare variable $dir external;
declare variable $names external;

(: A JSON-escaped text in one canonical form: Saxon's own escaping of what it unescaped, so
   that only the characters count, not how an escape was spelled. :)
declare function local:text($s as xs:string, $escaped as xs:boolean) as xs:string {
  let $json := if ($escaped) then $s else replace($s, '\\', '\\\\')
  return parse-json('"' || replace($json, '"', '\\"') || '"', map { 'escape': true() })
};

declare function local:tree($n as element()) as xs:string {
  let $key := if ($n/@key) then 'k[' || local:text($n/@key, $n/@escaped-key = 'true') || ']'
              else ''
  return $key || (
    typeswitch ($n)
      case element(j:map) return 'map(' || string-join($n/*!local:tree(.), ',') || ')'
      case element(j:array) return 'array(' || string-join($n/*!local:tree(.), ',') || ')'
      case element(j:string) return 's[' || local:text(string($n), $n/@escaped = 'true') || ']'
      case element(j:number) return 'n[' || string($n) || ']'
      case element(j:boolean) return 'b[' || string($n) || ']'
      case element(j:null) return 'null'
      default return 'unknown ' || name($n))
};

for $name in tokenize($names, '\s+')[. ne '']
let $json := unparsed-text($dir || '/' || $name || '.json')
let $ours := doc($dir || '/' || $name || '.xml')/*
let $theirs := json-to-xml($json, map { 'escape': true(), 'duplicates': 'retain' })/*
let $duplicates := exists(($theirs/descendant-or-self::j:map)[
  count(*/@key) ne count(distinct-values(*/@key!local:text(., ../@escaped-key = 'true')))])
let $read-back :=
  try {
    let $value := parse-json(xml-to-json($ours))
    return if (deep-equal($value, parse-json($json, map { 'duplicates': 'use-first' })))
           then ()
           else 'xml-to-json gave ' || xml-to-json($ours)
  } catch err:FOJS0006 {
    if ($duplicates) then () else 'FOJS0006 without a repeated key: ' || $err:description
  } catch * {
    'xml-to-json failed: ' || $err:code || ' ' || $err:description
  }
let $tree := if (local:tree($ours) eq local:tree($theirs)) then ()
             else 'trees differ: ours ' || local:tree($ours) || ' theirs ' || local:tree($theirs)
return if (empty(($read-back, $tree))) then 'ok ' || $name
       else 'FAIL ' || $name || ': ' || string-join(($read-back, $tree), '; ')
