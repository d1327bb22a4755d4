// Which animals of a family go where on the tree.
import type { GenealogyFamily, GenealogyNode } from '../services/genealogyService';
import { isDescendantRelation } from './pedigreeFormat';

export function paternalAncestors(family: GenealogyFamily): GenealogyNode[] {
  return family.ancestors.filter((a) => (a.relation ?? '').includes('father'));
}

export function maternalAncestors(family: GenealogyFamily): GenealogyNode[] {
  return family.ancestors.filter((a) => (a.relation ?? '').includes('mother'));
}

/** Children of the root, oldest first; an undated child comes first. */
export function directDescendants(family: GenealogyFamily): GenealogyNode[] {
  const rootId = family.root.id;
  return family.descendants
    .filter(
      (d) =>
        d.mother_animal_id === rootId ||
        d.father_animal_id === rootId ||
        (d.depth === 1 && isDescendantRelation(d.relation)),
    )
    .sort((a, b) =>
      (a.birth_date ?? '') < (b.birth_date ?? '') ? -1 : (a.birth_date ?? '') > (b.birth_date ?? '') ? 1 : 0,
    );
}

/** Ancestors grouped by depth, in ascending order; each group keeps the answer's order. */
export function groupByDepth(ancestors: GenealogyNode[]): [number, GenealogyNode[]][] {
  const groups = new Map<number, GenealogyNode[]>();
  for (const ancestor of ancestors) {
    // An ancestor without a depth is taken for a parent.
    const depth = typeof ancestor.depth === 'number' && ancestor.depth > 0 ? ancestor.depth : 1;
    groups.set(depth, [...(groups.get(depth) ?? []), ancestor]);
  }
  return [...groups.entries()].sort(([a], [b]) => a - b);
}

/** Every animal of the family, for the life-cycle summaries: root, ancestors, descendants. */
export function familyAnimalIds(family: GenealogyFamily): string[] {
  return [family.root.id, ...family.ancestors.map((a) => a.id), ...family.descendants.map((d) => d.id)];
}
