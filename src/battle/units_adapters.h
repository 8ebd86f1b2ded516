// The unit table as the attribute calculators and the skill rules see a running battle. The
// battle installs both while it runs (attributes.SetBattle, skills.SetBattle); the formations
// and the redraw after paid costs come from the installed UnitWorld.
#pragma once

#include "battle/units.h"
#include "rules/attributes.h"
#include "rules/skills.h"

class UnitAttributeBattle : public AttributeBattle {
 public:
  int UnitOf(int c) const override;
  int UnitCharacter(int u) const override;
  bool FirstBuffer(int u, int list, int code, int* kind, int* amount) const override;
  Modifier FormationModifier(int u, int code) const override;
  bool HasFormationEffect(int u, int code) const override;
};

class UnitSkillBattle : public SkillBattle {
 public:
  ManRecord* UnitCharacter(int unit) override;
  int CharacterUnit(const ManRecord& man) const override;
  void BufferModifier(int unit, int code, int* percent, int* flat) const override;
  void FormationModifier(int unit, int code, int* percent, int* flat) const override;
  bool CarriesBuffer(int unit, int code) const override;
  bool FromBehind(int a, int t) const override;
  void Vital(int unit, SkillVital vital, int* current, int* maximum) const override;
  void SetVital(int unit, SkillVital vital, int value) override;
  void SetCooldown(int unit, int skill, int hundredths) override;
  int LastSkill(int unit) const override;
  void SetLastSkill(int unit, int skill) override;
  void CostsPaid() override;
};

extern UnitAttributeBattle unitAttributeBattle;
extern UnitSkillBattle unitSkillBattle;
